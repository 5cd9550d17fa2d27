/*
 * Runs an HTTP server on a background thread, records requests and answers them from a table of
 * handlers keyed by path. The test thread and the server's threads share the routes, the request
 * list and the release flag, all under one mutex. The constructor binds the port before it starts
 * the accept thread, and Stop() has to end that thread before the state goes away, which the
 * destructor sees to. Beside the server stand loops that drive a client or an engine until
 * something is done or time runs out, and the loopback addresses that both sides use.
 */
#include "support/http_server.h"
#include "platform/desktop/http_curl.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <httplib.h>

namespace rw::test {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes form encoding: '+' becomes a space and %XX one byte, so "%41+b" gives "A b". A '%'
// without two hex digits after it is kept as it stands.
std::string Decode(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out.push_back(' ');
    } else if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 &&
               HexDigit(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2])));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// Splits at '&' and then at the first '=' before decoding, so an encoded separator stays inside
// its field: "a=1%262&b" gives {"a", "1&2"} and {"b", ""}.
std::vector<std::pair<std::string, std::string>> DecodeForm(const std::string& body) {
  std::vector<std::pair<std::string, std::string>> out;
  std::size_t start = 0;
  // start may equal the size, so "a=1&" ends with a pair of empty strings; an empty body gives no
  // pair at all.
  while (start <= body.size() && !body.empty()) {
    std::size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string part = body.substr(start, end - start);
    const std::size_t eq = part.find('=');
    if (eq == std::string::npos)
      out.emplace_back(Decode(part), "");
    else
      out.emplace_back(Decode(part.substr(0, eq)), Decode(part.substr(eq + 1)));
    start = end + 1;
  }
  return out;
}

}  // namespace

struct TestHttpServer::Impl {
  httplib::Server server;
  std::thread thread;
  mutable std::mutex mu;
  std::condition_variable released_cv;
  bool released = false;
  std::map<std::string, Handler> routes;
  std::vector<RecordedRequest> requests;

  // Runs on the server's own threads, possibly for several requests at once.
  void Serve(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest rec;
    rec.method = req.method;
    rec.path = req.path;
    rec.content_type = req.get_header_value("Content-Type");
    rec.body = req.body;
    if (rec.content_type.find("application/x-www-form-urlencoded") != std::string::npos)
      rec.form = DecodeForm(req.body);
    Handler handler;
    {
      // The lock covers only the record and the lookup. The handler is copied out and runs
      // unlocked, so it may itself call Route() or requests() on this server.
      std::lock_guard lock(mu);
      requests.push_back(rec);
      auto it = routes.find(rec.path);
      if (it != routes.end()) handler = it->second;
    }
    TestReply reply = handler ? handler(rec) : TestReply{404, "not found"};
    if (reply.stall) {
      // Bounded, so a forgotten release cannot keep a test run alive.
      std::unique_lock lock(mu);
      // The flag is never set back, so once released, later stalling replies return at once. The
      // reply's status and body are not used on this path.
      released_cv.wait_for(lock, std::chrono::seconds(20), [this] { return released; });
      return;
    }
    res.status = reply.status;
    if (reply.chunked) {
      // The provider is called after Serve() has returned, so it shares ownership of the body
      // instead of pointing into the local reply.
      auto body = std::make_shared<std::string>(std::move(reply.body));
      res.set_chunked_content_provider(
          reply.content_type, [body](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= body->size()) {
              sink.done();
              return true;
            }
            // Sends at most 64 KiB a call: 100000 bytes go out as 65536 and 34464, and the call at
            // offset 100000 ends the stream.
            const std::size_t n = std::min<std::size_t>(65536, body->size() - offset);
            return sink.write(body->data() + offset, n);
          });
    } else {
      res.set_content(reply.body, reply.content_type.c_str());
    }
  }
};

TestHttpServer::TestHttpServer() : impl_(std::make_unique<Impl>()) {
  auto serve = [this](const httplib::Request& req, httplib::Response& res) {
    impl_->Serve(req, res);
  };
  // Both patterns match every path, which leaves the choice between a handler and a 404 to
  // Serve().
  impl_->server.Get(".*", serve);
  impl_->server.Post(".*", serve);
  // One request per connection: a client's idle kept-alive connection would
  // otherwise hold Stop() for the keep-alive time-out.
  impl_->server.set_keep_alive_max_count(1);
  port_ = impl_->server.bind_to_any_port(LoopbackHost());
  if (port_ <= 0) throw std::runtime_error("test server: cannot bind " + LoopbackHost());
  // The socket already listens: requests queue until the accept loop runs.
  impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
}

TestHttpServer::~TestHttpServer() {
  Stop();
}

std::string TestHttpServer::url() const {
  return LoopbackBaseUrl() + ":" + std::to_string(port_);
}

void TestHttpServer::Route(const std::string& path, Handler handler) {
  std::lock_guard lock(impl_->mu);
  impl_->routes[path] = std::move(handler);
}

void TestHttpServer::RouteText(const std::string& path, std::string body, std::string type) {
  // The lambda keeps its own text and copies it into each reply, so the route can answer any
  // number of requests.
  Route(path, [body = std::move(body), type = std::move(type)](const RecordedRequest&) {
    return TestReply{200, body, type};
  });
}

// Returns a copy, which the test can read while the server's threads go on appending.
std::vector<RecordedRequest> TestHttpServer::requests() const {
  std::lock_guard lock(impl_->mu);
  return impl_->requests;
}

int TestHttpServer::Count(const std::string& path) const {
  std::lock_guard lock(impl_->mu);
  return static_cast<int>(std::count_if(impl_->requests.begin(), impl_->requests.end(),
                                        [&](const RecordedRequest& r) { return r.path == path; }));
}

void TestHttpServer::ReleaseStalled() {
  std::lock_guard lock(impl_->mu);
  impl_->released = true;
  impl_->released_cv.notify_all();
}

// Does nothing once the thread is joined, so a test may call it before the destructor does.
// Stalled requests are released first, as a waiting handler would otherwise hold up the join.
void TestHttpServer::Stop() {
  if (!impl_->thread.joinable()) return;
  ReleaseStalled();
  // stop() only ends an accept loop that runs: one that starts after it
  // would wait for ever. The loop starts at once; wait for it (bounded).
  for (int i = 0; i < 5000 && !impl_->server.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  impl_->server.stop();
  impl_->thread.join();
}

// Delivery happens on the calling thread. The second isDone() check skips the sleep when that
// delivery finished the transfer.
bool WaitForTransfer(CurlHttpClient& client, const HttpTransferRef& transfer, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!transfer->isDone() && std::chrono::steady_clock::now() < end) {
    client.DeliverFinished();
    if (!transfer->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return transfer->isDone();
}

// done() is called up to twice a frame and once more for the result, so it should have no side
// effects. If it holds at the start, no frame runs.
bool RunFramesUntil(Engine& engine, const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done() && std::chrono::steady_clock::now() < end) {
    engine.RunFrame(1.0 / 60);
    if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

std::string RefusingUrl() {
  // A socket bound to a free port but never listening: connections to it are refused.
  static const int port = [] {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    inet_pton(AF_INET, LoopbackHost().c_str(), &addr.sin_addr);
    // Port 0 lets the system pick a free one, and getsockname() below reads back which it was.
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      throw std::runtime_error("test server: cannot reserve a port");
    return static_cast<int>(ntohs(addr.sin_port));  // fd stays open for the process
  }();
  return LoopbackBaseUrl() + ":" + std::to_string(port);
}

const std::string& LoopbackHost() {
  static const std::string host = [] {
    std::random_device seed;
    std::uniform_int_distribution<int> octet(1, 254);
    return "127." + std::to_string(octet(seed)) + "." + std::to_string(octet(seed)) + "." +
           std::to_string(octet(seed));
  }();
  return host;
}

std::string LoopbackBaseUrl() {
  return "http://" + LoopbackHost();
}

}  // namespace rw::test
