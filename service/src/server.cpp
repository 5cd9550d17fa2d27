#include "server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "form.h"
#include "id_hash.h"
#include "log.h"
#include "protocol.h"

namespace svc {
namespace {

constexpr const char* kJson = "application/json";

// Microseconds: posts of the same score a moment apart keep their order.
std::int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void Refuse(httplib::Response& res, int status, const std::string& reason) {
  res.status = status;
  res.set_content(ErrorReply(reason), kJson);
}

// The allowed origin to echo, or "" for none.
std::string AllowedOrigin(const Limits& limits, const std::string& origin) {
  for (const auto& o : limits.cors_origins) {
    if (o == "*") return "*";
    if (!origin.empty() && o == origin) return origin;
  }
  return {};
}

}  // namespace

Service::Service(const Config& config, Store& store)
    : start_(config.start),
      store_(store),
      writer_(store),
      trust_(OpenCredentials(config.start.database)),
      live_(std::make_shared<Live>(Live{config.game, config.limits})) {
  if (!start_.tls_cert.empty())
    http_ = std::make_unique<httplib::SSLServer>(start_.tls_cert.c_str(), start_.tls_key.c_str());
  else
    http_ = std::make_unique<httplib::Server>();
  const int threads = start_.threads;
  http_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  http_->set_keep_alive_max_count(10000);
  // Headers and body go out in separate writes: without this every reply
  // waits for the client's delayed acknowledgement.
  http_->set_tcp_nodelay(true);
  http_->set_payload_max_length(1 << 20);
  Routes();
}

Service::~Service() = default;

std::shared_ptr<const Service::Live> Service::Current() const {
  std::lock_guard lock(live_mutex_);
  return live_;
}

void Service::Update(const GameSettings& game, const Limits& limits) {
  auto next = std::make_shared<Live>(Live{game, limits});
  std::lock_guard lock(live_mutex_);
  live_ = std::move(next);
}

namespace {

// cpp-httplib listens with a backlog of 5: a burst of new connections (a
// game update reaching many players) overflows it and the kernel drops
// SYNs, which clients retry a second later. Listening again on the bound
// socket raises the backlog; the socket is found by its port.
void WidenBacklog(int port) {
  for (int fd = 3; fd < 1024; ++fd) {
    int listening = 0;
    socklen_t len = sizeof listening;
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0 || !listening) continue;
    sockaddr_storage addr{};
    socklen_t alen = sizeof addr;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &alen) != 0) continue;
    int bound = 0;
    if (addr.ss_family == AF_INET) bound = ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
    if (addr.ss_family == AF_INET6)
      bound = ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port);
    if (bound == port) listen(fd, 1024);
  }
}

}  // namespace

bool Service::Bind(std::string& error) {
  const bool ok = BindPort(error);
  if (ok) WidenBacklog(port_);
  return ok;
}

bool Service::BindPort(std::string& error) {
  if (!http_->is_valid()) {
    error =
        "the TLS certificate " + start_.tls_cert + " or key " + start_.tls_key + " cannot be used";
    return false;
  }
  if (start_.port == 0) {
    port_ = http_->bind_to_any_port(start_.listen);
    if (port_ > 0) return true;
  } else if (http_->bind_to_port(start_.listen, start_.port)) {
    port_ = start_.port;
    return true;
  }
  error = "cannot listen on " + start_.listen + " port " + std::to_string(start_.port) +
          " (in use, or not an address of this machine)";
  return false;
}

void Service::Run() {
  http_->listen_after_bind();
}

void Service::Stop() {
  http_->stop();
}

Board Service::Top(int count) {
  const auto now = std::chrono::steady_clock::now();
  const std::uint64_t commits = writer_.Commits();
  {
    std::lock_guard lock(top_mutex_);
    const TopCache& c = top_cache_;
    if (c.board && c.count == count && c.commits == commits && now - c.at < std::chrono::seconds(1))
      return *c.board;
  }
  auto board = std::make_shared<const Board>(store_.ReadTop(count));
  std::lock_guard lock(top_mutex_);
  top_cache_ = TopCache{commits, now, count, board};
  return *board;
}

std::string Service::Leaderboard(const std::string& path, const Form& form, int count,
                                 const std::string& phone_id, int& status) {
  try {
    std::optional<BoardEntry> player;
    if (!phone_id.empty()) {
      const std::string hash = HashDeviceId(start_.id_salt, phone_id);
      const Proof proof = trust_.Check(path, form, hash);
      if (proof.kind == Proof::kRefused) {
        status = 403;
        return ErrorReply(proof.reason);
      }
      player = store_.ReadPlayer(hash);
      if (player) player->id_hash = hash;
    }
    const Board top = Top(count);
    std::vector<bool> verified;
    std::vector<std::string> names;
    for (const BoardEntry& e : top.top) {
      verified.push_back(trust_.Holds(e.id_hash));
      names.push_back(trust_.store().NameOf(e.id_hash));
    }
    return BoardReply(top, player, verified, names);
  } catch (const StoreError& e) {
    LogError(std::string("leaderboard read failed: ") + e.what());
    status = 503;
    return ErrorReply("store unavailable, try again later");
  }
}

void Service::Routes() {
  httplib::Server& s = *http_;

  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    const auto live = Current();
    if (!rate_.Allow(req.remote_addr, live->limits.rate_per_second, live->limits.rate_burst)) {
      res.set_header("Retry-After", "1");
      Refuse(res, 429, "too many requests from this address");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  s.set_post_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    const std::string allow = AllowedOrigin(Current()->limits, req.get_header_value("Origin"));
    if (!allow.empty()) {
      res.set_header("Access-Control-Allow-Origin", allow);
      if (allow != "*") res.set_header("Vary", "Origin");
    }
  });

  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty())
      res.set_content(ErrorReply(res.status == 404 ? "no such path" : "refused"), kJson);
  });

  s.set_exception_handler(
      [](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "unknown";
        try {
          std::rethrow_exception(ep);
        } catch (const std::exception& e) {
          what = e.what();
        } catch (...) {
        }
        LogError(req.method + " " + req.path + " failed: " + what);
        Refuse(res, 500, "internal error");
      });

  s.Options(".*", [](const httplib::Request&, httplib::Response& res) {
    res.status = 204;
    res.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
    res.set_header("Access-Control-Allow-Headers", "Content-Type");
    res.set_header("Access-Control-Max-Age", "86400");
  });

  s.Get("/health", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("ok\n", "text/plain");
  });

  s.Post("/", [this](const httplib::Request& req, httplib::Response& res) {
    const auto live = Current();
    if (req.body.size() > static_cast<std::size_t>(live->limits.max_body))
      return Refuse(res, 413, "body over " + std::to_string(live->limits.max_body) + " bytes");
    if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) != 0)
      return Refuse(res, 415, "expected a form post (application/x-www-form-urlencoded)");
    std::string reason;
    const auto form = ParseForm(req.body, reason);
    if (!form) return Refuse(res, 400, reason);
    const auto post = ReadPost(*form, live->game.app_id, reason);
    if (!post) return Refuse(res, 400, reason);
    if (post->kind == PostKind::kConfiguration) {
      res.set_content(ConfigurationReply(live->game, post->ver), kJson);
      return;
    }
    const std::string hash = HashDeviceId(start_.id_salt, post->phone_id);
    Proof proof;
    try {
      proof = trust_.Check("/", *form, hash);
    } catch (const StoreError& e) {
      LogError(std::string("credential read failed: ") + e.what());
      return Refuse(res, 503, "store unavailable, try again later");
    }
    if (proof.kind == Proof::kRefused) return Refuse(res, 403, proof.reason);
    const auto name = form->find("name");
    if (name != form->end()) {
      if (std::string why = CheckName(name->second, live->limits.name_block); !why.empty())
        return Refuse(res, 400, why);
    }
    // The name is kept once the post itself is.
    auto keep_name = [&] {
      if (name == form->end()) return;
      try {
        trust_.store().SetName(hash, name->second);
      } catch (const StoreError& e) {
        LogError(std::string("name not stored: ") + e.what());
      }
    };
    if (post->kind == PostKind::kFirstContact) {
      Registration r;
      r.id_hash = hash;
      r.platform = post->platform;
      r.ratio = post->ratio;
      r.welcome_gems = live->game.welcome_gems;
      r.now = NowUs();
      if (!writer_.Register(r)) return Refuse(res, 503, "store unavailable, try again later");
      std::string secret;
      try {
        if (!r.known) secret = trust_.Issue(*form, hash);
      } catch (const StoreError& e) {
        LogError(std::string("credential not stored, the install goes without: ") + e.what());
      }
      keep_name();
      res.set_content(FirstContactReply(live->game, r, secret), kJson);
      return;
    }
    ScorePost p;
    p.id_hash = hash;
    p.platform = post->platform;
    p.ratio = post->ratio;
    p.score = post->score;
    p.gems = post->gems;
    p.now = NowUs();
    if (!writer_.Post(p)) return Refuse(res, 503, "store unavailable, try again later");
    keep_name();
    res.set_content(ScoreReply(live->game), kJson);
  });

  // The board; the install's place only where the request may see it.
  // GET is the older games' form (the id in the query string), POST the
  // signed one.
  s.Get("/leaderboard", [this](const httplib::Request& req, httplib::Response& res) {
    Form form;
    for (const auto& [name, value] : req.params) form[name] = value;
    std::string reason;
    const auto board = ReadBoardPost(form, Current()->limits.leaderboard_max, reason);
    if (!board) return Refuse(res, 400, reason);
    int status = 200;
    res.set_content(Leaderboard("/leaderboard", form, board->top, board->phone_id, status), kJson);
    res.status = status;
  });
  s.Post("/leaderboard", [this](const httplib::Request& req, httplib::Response& res) {
    const auto live = Current();
    if (req.body.size() > static_cast<std::size_t>(live->limits.max_body))
      return Refuse(res, 413, "body over " + std::to_string(live->limits.max_body) + " bytes");
    std::string reason;
    const auto form = ParseForm(req.body, reason);
    if (!form) return Refuse(res, 400, reason);
    const auto board = ReadBoardPost(*form, live->limits.leaderboard_max, reason);
    if (!board) return Refuse(res, 400, reason);
    int status = 200;
    res.set_content(Leaderboard("/leaderboard", *form, board->top, board->phone_id, status), kJson);
    res.status = status;
  });

  s.Get(R"(/images/icon/([A-Za-z0-9_-]{1,64})\.png)",
        [this](const httplib::Request& req, httplib::Response& res) {
          if (start_.icons.empty()) return Refuse(res, 404, "no icon folder configured");
          const std::filesystem::path file =
              std::filesystem::path(start_.icons) / (req.matches[1].str() + ".png");
          std::ifstream in(file, std::ios::binary);
          if (!in) return Refuse(res, 404, "no such icon");
          std::stringstream bytes;
          bytes << in.rdbuf();
          res.set_header("Cache-Control", "public, max-age=86400");
          res.set_content(bytes.str(), "image/png");
        });
}

}  // namespace svc
