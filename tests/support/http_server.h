#pragma once
// A real HTTP server on 127.0.0.1 for tests, on a free port, serving routes
// the test sets up and recording every request it gets (form fields in the
// order they were sent).
//
//   rw::test::TestHttpServer server;
//   server.Route("/", [](const auto&) { return rw::test::TestReply{200, "{}"}; });
//   client.PostForm(server.url(), {{"a", "1"}});

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "platform/desktop/http_curl.h"
#include "platform/http.h"

namespace rw::test {

struct RecordedRequest {
  std::string method;
  std::string path;
  std::string content_type;
  std::string body;
  std::vector<std::pair<std::string, std::string>> form;  // decoded, in order
};

struct TestReply {
  int status = 200;
  std::string body;
  std::string content_type = "text/plain";
  bool stall = false;    // hold the reply until ReleaseStalled() or the server stops
  bool chunked = false;  // stream the body without a length
};

class TestHttpServer {
 public:
  using Handler = std::function<TestReply(const RecordedRequest&)>;

  TestHttpServer();
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  // "http://<LoopbackHost()>:PORT" (no trailing slash).
  std::string url() const;
  int port() const { return port_; }
  // Serves path (GET and POST) with handler; an unknown path gets a 404.
  void Route(const std::string& path, Handler handler);
  void RouteText(const std::string& path, std::string body, std::string type = "text/plain");

  std::vector<RecordedRequest> requests() const;
  int Count(const std::string& path) const;

  void ReleaseStalled();
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

// Waits in real time (bounded by seconds) for a transfer, handing results
// over as the frame loop would. Returns whether it finished.
bool WaitForTransfer(CurlHttpClient& client, const HttpTransferRef& transfer, double seconds = 20);
// Runs frames of the engine (1/60 s each) until done() or until seconds of
// real time have passed. Returns done().
bool RunFramesUntil(Engine& engine, const std::function<bool()>& done, double seconds = 20);

// The URL of a port on the test loopback address that refuses connections (nothing listens).
std::string RefusingUrl();

// The loopback address this test process serves on: one address of
// 127.0.0.0/8 picked at random per process. Every closed test connection
// sits in TIME_WAIT for a minute; on one shared address, busy test runs
// exhaust the free ports and binding a new server crawls. A fresh address
// per process has none of them.
const std::string& LoopbackHost();
// "http://" + LoopbackHost().
std::string LoopbackBaseUrl();

}  // namespace rw::test
