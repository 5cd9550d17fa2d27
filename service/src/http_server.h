#pragma once
// The service's HTTP/1.1 layer on Boost.Beast and Asio: one event-loop
// thread holds every connection, so an idle keep-alive connection costs a
// socket and a few hundred bytes, never a thread. It knows nothing of the
// game: it reads a request (with deadlines), hands it to the handler and
// writes the reply the handler gives back, from whatever thread.
//
// Against slow and hostile clients:
//   - a deadline for the request's headers (from its first byte) and one
//     for its body; an idle keep-alive connection is closed after a while;
//   - a cap of open connections in all and per client address (the
//     connection over it gets a short 503 and is closed);
//   - headers over 8 KiB get 431, bodies over 1 MiB 413 (the handler
//     applies its own, smaller limit);
//   - no SO_REUSEPORT: a port in use is an error, never shared.
// Stop() stops accepting, closes idle connections and lets the requests in
// flight finish (their replies say "Connection: close"); Run() returns
// when none is left, or after the grace time.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace svc::http {

struct Request {
  std::string method;  // "GET", "POST", ...
  std::string target;  // as sent: path and query
  std::string path;    // the target up to '?'
  std::string query;   // after '?', still escaped
  std::string remote;  // the client's address
  std::string origin;  // headers the service reads ("" when absent)
  bool has_origin = false;
  std::string content_type;
  std::string body;
  std::chrono::steady_clock::time_point started;  // the request's first byte
};

struct Response {
  int status = 200;
  std::string content_type;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

class Server;

// The way back to the connection: call it once, from any thread.
class Reply {
 public:
  Reply() = default;
  explicit Reply(std::function<void(Response)> send) : send_(std::move(send)) {}
  void operator()(Response response) const;

 private:
  std::function<void(Response)> send_;
};

using Handler = std::function<void(Request&&, Reply)>;
// Every reply written, the handler's and the layer's own refusals alike.
using Written = std::function<void(const Request&, int status)>;

struct Options {
  std::string listen = "127.0.0.1";
  int port = 0;  // 0: any free port
  std::string tls_cert, tls_key;
  int max_connections = 20000;
  int max_per_address = 256;
  std::chrono::milliseconds header_timeout{10000};
  std::chrono::milliseconds body_timeout{10000};
  std::chrono::milliseconds idle_timeout{60000};
  std::chrono::milliseconds grace{4000};  // for the requests in flight at Stop()
  // The body of a refusal the layer makes itself.
  std::function<std::string(const std::string& reason)> error_body;
  std::string error_content_type = "application/json";
};

// Counts for the metrics; read from any thread.
struct Counters {
  std::atomic<long> open{0};         // connections now
  std::atomic<long> accepted{0};     // ever
  std::atomic<long> over_cap{0};     // refused at accept: a cap reached
  std::atomic<long> timed_out{0};    // closed at a deadline mid-request
  std::atomic<long> bad_request{0};  // unreadable requests
};

class Server {
 public:
  Server(Options options, Handler handler, Written written);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Opens the port (and reads the certificate); false with `error` set.
  bool Bind(std::string& error);
  int port() const { return port_; }
  // Serves on the calling thread until Stop() and its grace are over.
  void Run();
  // Safe from any thread, also before Run.
  void Stop();
  const Counters& counters() const { return counters_; }

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  Counters counters_;
  int port_ = 0;
};

}  // namespace svc::http
