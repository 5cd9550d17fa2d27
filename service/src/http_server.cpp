// The event loop, the connections and their deadlines (http_server.h).
//
//   Impl            the acceptor, the caps, the open connections, Stop()
//   Session<Stream> one connection, plain (tcp_stream) or TLS (ssl_stream):
//                   WaitRequest -> ReadHeader -> ReadBody -> Dispatch ->
//                   Write -> WaitRequest again (keep-alive) or Linger/close
//
// Everything here runs on the one event-loop thread, except Reply, which
// posts the reply to it. A session is owned by its pending operations;
// when none is left it is gone and its caps are given back.

#include "http_server.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "log.h"

namespace svc::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using ErrorCode = boost::system::error_code;

namespace {

constexpr std::size_t kHeaderLimit = 8192;
constexpr std::uint64_t kBodyLimit = 1 << 20;
// After a reply that closes the connection, what the client still sends is
// read and dropped for this long: closing with unread bytes would reset the
// connection and could destroy the reply before the client reads it.
constexpr auto kLinger = std::chrono::seconds(1);

struct SessionBase {
  virtual ~SessionBase() = default;
  // The server stops: an idle connection closes now, a busy one after its reply.
  virtual void Shutdown() = 0;
};

}  // namespace

void Reply::operator()(Response response) const {
  if (send_) send_(std::move(response));
}

struct Server::Impl {
  Impl(Options o, Handler h, Written w, Counters& c)
      : options(std::move(o)), handler(std::move(h)), written(std::move(w)), counters(c) {}
  ~Impl() { destroying = true; }

  void Accept();
  void OnAccept(const ErrorCode& ec, tcp::socket socket);
  void Refuse(tcp::socket& socket);
  void BeginStop();
  void Release(SessionBase* session, const std::string& address);

  Options options;
  Handler handler;
  Written written;
  Counters& counters;
  // Declared before the event loop: sessions that outlive Run() are
  // destroyed with it and give their place back here.
  std::unordered_map<std::string, int> per_address;
  std::unordered_set<SessionBase*> sessions;
  bool stopping = false;
  bool destroying = false;
  std::optional<asio::ssl::context> tls;
  asio::io_context io{1};
  tcp::acceptor acceptor{io};
  asio::steady_timer retry{io};
  asio::steady_timer grace{io};
};

namespace {

template <class Stream>
class Session : public SessionBase, public std::enable_shared_from_this<Session<Stream>> {
 public:
  template <class... Args>
  Session(Server::Impl& server, std::string remote, Args&&... stream_args)
      : server_(server), stream_(std::forward<Args>(stream_args)...), remote_(std::move(remote)) {}
  ~Session() override { server_.Release(this, remote_); }

  void Start() {
    if constexpr (kTls) {
      Lowest().expires_after(server_.options.header_timeout);
      stream_.async_handshake(asio::ssl::stream_base::server,
                              [self = this->shared_from_this()](const ErrorCode& ec) {
                                if (!ec) self->WaitRequest();
                              });
    } else {
      WaitRequest();
    }
  }

  void Shutdown() override {
    if (state_ == State::kIdle) Lowest().close();
  }

 private:
  static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;
  enum class State { kIdle, kReading, kBusy, kWriting, kClosing };

  beast::tcp_stream& Lowest() { return beast::get_lowest_layer(stream_); }

  void WaitRequest() {
    if (server_.stopping) return Lowest().close();
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    parser_->body_limit(kBodyLimit);
    request_ = Request{};
    request_.remote = remote_;
    close_after_ = false;
    // Bytes of a pipelined request are here already.
    if (buffer_.size() > 0) return ReadHeader();
    state_ = State::kIdle;
    Lowest().expires_after(server_.options.idle_timeout);
    stream_.async_read_some(buffer_.prepare(4096),
                            [self = this->shared_from_this()](const ErrorCode& ec, std::size_t n) {
                              self->buffer_.commit(n);
                              if (ec) return;  // closed by the client, idle too long, or stopping
                              self->ReadHeader();
                            });
  }

  void ReadHeader() {
    state_ = State::kReading;
    request_.started = Clock::now();
    Lowest().expires_after(server_.options.header_timeout);
    bhttp::async_read_header(stream_, buffer_, *parser_,
                             [self = this->shared_from_this()](const ErrorCode& ec, std::size_t) {
                               if (ec) return self->Failed(ec);
                               self->HeaderRead();
                             });
  }

  void HeaderRead() {
    const auto& req = parser_->get();
    request_.method = std::string(req.method_string());
    request_.target = std::string(req.target());
    const auto q = request_.target.find('?');
    request_.path = request_.target.substr(0, q);
    if (q != std::string::npos) request_.query = request_.target.substr(q + 1);
    const auto origin = req.find(bhttp::field::origin);
    request_.has_origin = origin != req.end();
    if (request_.has_origin) request_.origin = std::string(origin->value());
    request_.content_type = std::string(req[bhttp::field::content_type]);
    keep_alive_ = req.keep_alive();
    version_ = req.version();
    if (const auto length = parser_->content_length(); length && *length > kBodyLimit)
      return Refuse(413, "body over " + std::to_string(kBodyLimit) + " bytes");
    if (parser_->is_done()) return Dispatch();
    if (beast::iequals(req[bhttp::field::expect], "100-continue")) {
      static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      Lowest().expires_after(server_.options.body_timeout);
      return asio::async_write(stream_, asio::buffer(kContinue),
                               [self = this->shared_from_this()](const ErrorCode& ec, std::size_t) {
                                 if (!ec) self->ReadBody();
                               });
    }
    ReadBody();
  }

  void ReadBody() {
    Lowest().expires_after(server_.options.body_timeout);
    bhttp::async_read(stream_, buffer_, *parser_,
                      [self = this->shared_from_this()](const ErrorCode& ec, std::size_t) {
                        if (ec) return self->Failed(ec);
                        self->Dispatch();
                      });
  }

  void Failed(const ErrorCode& ec) {
    if (ec == beast::error::timeout) {
      ++server_.counters.timed_out;  // the stream is closed already
      return;
    }
    if (ec == bhttp::error::end_of_stream || ec == asio::error::eof ||
        ec == asio::error::connection_reset || ec == asio::error::operation_aborted ||
        ec == asio::ssl::error::stream_truncated)
      return;
    ++server_.counters.bad_request;
    if (ec == bhttp::error::header_limit)
      return Refuse(431, "request headers over " + std::to_string(kHeaderLimit) + " bytes");
    if (ec == bhttp::error::body_limit)
      return Refuse(413, "body over " + std::to_string(kBodyLimit) + " bytes");
    Refuse(400, "malformed request (" + ec.message() + ")");
  }

  void Dispatch() {
    state_ = State::kBusy;
    Lowest().expires_never();
    Request request = request_;
    request.body = std::move(parser_->get().body());
    // The reply moves the session's last reference into the event loop, so
    // no other thread ever holds the one that frees it.
    Reply reply([self = this->shared_from_this()](Response response) mutable {
      auto session = std::move(self);
      if (!session) return;  // a second reply
      auto& io = session->server_.io;
      asio::post(io, [session = std::move(session), response = std::move(response)]() mutable {
        session->Write(std::move(response));
      });
    });
    server_.handler(std::move(request), std::move(reply));
  }

  void Refuse(int status, const std::string& reason) {
    close_after_ = true;
    Response r;
    r.status = status;
    r.content_type = server_.options.error_content_type;
    r.body = server_.options.error_body ? server_.options.error_body(reason) : reason;
    Write(std::move(r));
  }

  void Write(Response r) {
    state_ = State::kWriting;
    close_after_ = close_after_ || server_.stopping || !keep_alive_;
    response_ = {};
    response_.version(version_);
    response_.result(static_cast<unsigned>(r.status));
    if (!r.content_type.empty()) response_.set(bhttp::field::content_type, r.content_type);
    for (const auto& [name, value] : r.headers) response_.set(name, value);
    response_.body() = std::move(r.body);
    response_.keep_alive(!close_after_);
    response_.prepare_payload();
    if (request_.method == "HEAD") {
      // The length of the body a GET would get, without the body.
      const auto length = response_.body().size();
      response_.body().clear();
      response_.content_length(length);
    }
    if (server_.written) server_.written(request_, r.status);
    Lowest().expires_after(server_.options.body_timeout);
    bhttp::async_write(stream_, response_,
                       [self = this->shared_from_this()](const ErrorCode& ec, std::size_t) {
                         if (ec) return;
                         if (self->close_after_) return self->Linger();
                         self->WaitRequest();
                       });
  }

  void Linger() {
    state_ = State::kClosing;
    ErrorCode ignored;
    Lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
    Lowest().expires_after(kLinger);
    Drain();
  }

  void Drain() {
    buffer_.clear();
    Lowest().async_read_some(buffer_.prepare(4096),
                             [self = this->shared_from_this()](const ErrorCode& ec, std::size_t) {
                               if (!ec) self->Drain();
                             });
  }

  Server::Impl& server_;
  Stream stream_;
  std::string remote_;
  beast::flat_buffer buffer_;
  std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
  bhttp::response<bhttp::string_body> response_;
  Request request_;  // without its body: what the written hook is told
  State state_ = State::kIdle;
  bool keep_alive_ = true;
  bool close_after_ = false;
  unsigned version_ = 11;
};

}  // namespace

void Server::Impl::Accept() {
  acceptor.async_accept(
      [this](const ErrorCode& ec, tcp::socket socket) { OnAccept(ec, std::move(socket)); });
}

void Server::Impl::OnAccept(const ErrorCode& ec, tcp::socket socket) {
  if (stopping || !acceptor.is_open()) return;
  if (ec) {
    // Out of file descriptors, mostly: try again in a moment, never spin.
    LogError("cannot accept connections: " + ec.message());
    retry.expires_after(std::chrono::milliseconds(50));
    retry.async_wait([this](const ErrorCode& e) {
      if (!e) Accept();
    });
    return;
  }
  ++counters.accepted;
  ErrorCode e;
  const auto peer = socket.remote_endpoint(e);
  std::string address = e ? std::string("?") : peer.address().to_string();
  int& mine = per_address[address];
  if (static_cast<int>(sessions.size()) >= options.max_connections ||
      mine >= options.max_per_address) {
    if (mine == 0) per_address.erase(address);
    ++counters.over_cap;
    Refuse(socket);
  } else {
    ++mine;
    ++counters.open;
    socket.set_option(tcp::no_delay(true), e);
    if (tls) {
      auto s = std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(
          *this, std::move(address), std::move(socket), *tls);
      sessions.insert(s.get());
      s->Start();
    } else {
      auto s = std::make_shared<Session<beast::tcp_stream>>(*this, std::move(address),
                                                            std::move(socket));
      sessions.insert(s.get());
      s->Start();
    }
  }
  Accept();
}

// A connection over a cap: a short 503 where it can go out at once (plain
// HTTP; the socket is new, so its buffer takes it), then closed.
void Server::Impl::Refuse(tcp::socket& socket) {
  ErrorCode e;
  if (!tls) {
    const std::string body =
        options.error_body ? options.error_body("too many connections") : "too many connections";
    const std::string reply =
        "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 1\r\nContent-Type: " +
        options.error_content_type +
        "\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
        body;
    socket.non_blocking(true, e);
    socket.send(asio::buffer(reply), 0, e);
  }
  socket.shutdown(tcp::socket::shutdown_both, e);
  socket.close(e);
}

void Server::Impl::Release(SessionBase* session, const std::string& address) {
  sessions.erase(session);
  --counters.open;
  if (auto it = per_address.find(address); it != per_address.end() && --it->second <= 0)
    per_address.erase(it);
  if (stopping && sessions.empty() && !destroying) io.stop();
}

void Server::Impl::BeginStop() {
  if (stopping) return;
  stopping = true;
  ErrorCode e;
  acceptor.close(e);
  retry.cancel();
  // Copied: a session closed here may leave the set at once.
  const std::vector<SessionBase*> open(sessions.begin(), sessions.end());
  for (SessionBase* s : open)
    if (sessions.count(s)) s->Shutdown();
  if (sessions.empty()) return io.stop();
  grace.expires_after(options.grace);
  grace.async_wait([this](const ErrorCode& ec) {
    if (!ec) io.stop();
  });
}

Server::Server(Options options, Handler handler, Written written)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(handler), std::move(written),
                                   counters_)) {}

Server::~Server() = default;

bool Server::Bind(std::string& error) {
  Impl& s = *impl_;
  const Options& o = s.options;
  const std::string where = "cannot listen on " + o.listen + " port " + std::to_string(o.port);
  if (!o.tls_cert.empty()) {
    s.tls.emplace(asio::ssl::context::tls_server);
    ErrorCode e;
    s.tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                           asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                           asio::ssl::context::no_tlsv1_1,
                       e);
    if (!e) s.tls->use_certificate_chain_file(o.tls_cert, e);
    if (!e) s.tls->use_private_key_file(o.tls_key, asio::ssl::context::pem, e);
    if (e) {
      error = "the TLS certificate " + o.tls_cert + " or key " + o.tls_key +
              " cannot be used: " + e.message();
      return false;
    }
  }
  ErrorCode e;
  tcp::resolver resolver(s.io);
  const auto found = resolver.resolve(o.listen, std::to_string(o.port),
                                      tcp::resolver::numeric_service | tcp::resolver::passive, e);
  if (e || found.empty()) {
    error = where + ": not an address of this machine (" + e.message() + ")";
    return false;
  }
  const tcp::endpoint at = *found.begin();
  // SO_REUSEADDR lets a restart bind while old connections linger in
  // TIME_WAIT; it never lets two sockets listen on one port (that would
  // take SO_REUSEPORT, which is never set).
  s.acceptor.open(at.protocol(), e);
  if (!e) s.acceptor.set_option(tcp::acceptor::reuse_address(true), e);
  if (!e) s.acceptor.bind(at, e);
  if (!e) s.acceptor.listen(4096, e);
  if (e) {
    error = where + ": " + e.message();
    return false;
  }
  port_ = s.acceptor.local_endpoint(e).port();
  return true;
}

void Server::Run() {
  impl_->Accept();
  impl_->io.run();
}

void Server::Stop() {
  asio::post(impl_->io, [this] { impl_->BeginStop(); });
}

}  // namespace svc::http
