// The routes (server.h).
//
//   Service()      the HTTP layer's options from the start settings
//   Handle         rate limit, routing; blocking work to the pool
//   CheckPost      the game's three posts (403 for a foreign origin first)
//   Write          first contacts and scores, through the writer
//   Leaderboard    the top list and a player's rank
//   Icon, Ready    the icon folder; readiness
//   Finish         CORS headers on every reply
//   Written        metrics and the access log, for every reply written

#include "server.h"

#include <fstream>
#include <regex>
#include <sstream>

#include "form.h"
#include "id_hash.h"
#include "protocol.h"

namespace svc {
namespace {

constexpr const char* kJson = "application/json";
using Clock = std::chrono::steady_clock;

// Microseconds: posts of the same score a moment apart keep their order.
std::int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

http::Response Json(std::string body, int status = 200) {
  http::Response r;
  r.status = status;
  r.content_type = kJson;
  r.body = std::move(body);
  return r;
}

http::Response Refuse(int status, const std::string& reason) {
  return Json(ErrorReply(reason), status);
}

http::Response Text(std::string body, int status = 200) {
  http::Response r;
  r.status = status;
  r.content_type = "text/plain";
  r.body = std::move(body);
  return r;
}

// The allowed origin to echo, or "" for none.
std::string AllowedOrigin(const Limits& limits, const std::string& origin) {
  // The whole string is compared, so scheme and port count too. A request without an Origin header
  // can match only "*".
  for (const auto& o : limits.cors_origins) {
    if (o == "*") return "*";
    if (!origin.empty() && o == origin) return origin;
  }
  return {};
}

Route RouteOf(const http::Request& req) {
  const std::string& p = req.path;
  if (p == "/") return Route::kPost;
  if (p == "/leaderboard") return Route::kLeaderboard;
  if (p.rfind("/images/icon/", 0) == 0) return Route::kIcon;
  if (p == "/health") return Route::kHealth;
  if (p == "/ready") return Route::kReady;
  if (p == "/metrics") return Route::kMetrics;
  return Route::kOther;
}

http::Options HttpOptions(const StartSettings& s) {
  http::Options o;
  o.listen = s.listen;
  o.port = s.port;
  o.tls_cert = s.tls_cert;
  o.tls_key = s.tls_key;
  o.max_connections = s.max_connections;
  o.max_per_address = s.max_per_address;
  o.header_timeout = std::chrono::seconds(s.header_timeout);
  o.body_timeout = std::chrono::seconds(s.body_timeout);
  o.idle_timeout = std::chrono::seconds(s.idle_timeout);
  o.error_body = [](const std::string& reason) { return ErrorReply(reason); };
  return o;
}

AccessFormat FormatOf(const std::string& name) {
  if (name == "off") return AccessFormat::kOff;
  if (name == "json") return AccessFormat::kJson;
  return AccessFormat::kText;
}

}  // namespace

Service::Service(const Config& config, Store& store)
    : start_(config.start),
      store_(store),
      writer_(store),
      trust_(OpenCredentials(config.start.database)),
      verifier_(VerifyLimits{config.start.verify_workers, config.limits.max_run_steps}),
      live_(std::make_shared<Live>(Live{config.game, config.limits})),
      http_(
          HttpOptions(config.start),
          [this](http::Request&& req, http::Reply reply) {
            Handle(std::move(req), std::move(reply));
          },
          [this](const http::Request& req, int status) { Written(req, status); }),
      pool_(config.start.threads) {
  access_.SetFormat(FormatOf(start_.access_log));
  if (config.start.verify_program_named)
    LogInfo("verify_program is no longer read: the service replays runs itself (remove the line)");
}

Service::~Service() {
  access_.Flush();
}

// The returned shared_ptr keeps its snapshot alive after an Update, so a handler that holds it
// works with one consistent set throughout.
std::shared_ptr<const Service::Live> Service::Current() const {
  std::lock_guard lock(live_mutex_);
  return live_;
}

void Service::Update(const GameSettings& game, const Limits& limits) {
  auto next = std::make_shared<Live>(Live{game, limits});
  std::lock_guard lock(live_mutex_);
  live_ = std::move(next);
}

bool Service::Bind(std::string& error) {
  return http_.Bind(error);
}

void Service::Run() {
  http_.Run();
}

void Service::Stop() {
  http_.Stop();
}

void Service::Written(const http::Request& req, int status) {
  const Route route = RouteOf(req);
  const double seconds = req.started == Clock::time_point{}
                             ? 0.0
                             : std::chrono::duration<double>(Clock::now() - req.started).count();
  metrics_.Count(route, status, seconds);
  access_.Write(req.method.empty() ? "-" : req.method, RouteName(route), status, seconds * 1000);
}

http::Response Service::Finish(const http::Request& req, const Live& live, http::Response r) const {
  const std::string allow = AllowedOrigin(live.limits, req.origin);
  if (!allow.empty()) {
    r.headers.emplace_back("Access-Control-Allow-Origin", allow);
    if (allow != "*") r.headers.emplace_back("Vary", "Origin");
  }
  return r;
}

void Service::Blocking(const http::Request& req, http::Reply reply,
                       std::shared_ptr<const Live> live, std::function<http::Response()> work) {
  // Overload: past a bound, a request is refused at once rather than
  // queued behind seconds of work its client may not wait for.
  auto refuse = [&] {
    http::Response r = Refuse(503, "the service is busy, try again later");
    r.headers.emplace_back("Retry-After", "1");
    ++shed_;
    return r;
  };
  const std::size_t bound = static_cast<std::size_t>(start_.threads) * 32;
  auto task = [this, origin = req.origin, method = req.method, path = req.path, reply, live,
               work = std::move(work)] {
    http::Response r;
    try {
      r = work();
    } catch (const std::exception& e) {
      LogError(method + " " + path + " failed: " + e.what());
      r = Refuse(500, "internal error");
    }
    http::Request meta;
    meta.origin = origin;
    reply(Finish(meta, *live, std::move(r)));
  };
  if (!pool_.Post(std::move(task), bound)) reply(Finish(req, *live, refuse()));
}

void Service::Handle(http::Request&& req, http::Reply reply) {
  auto live = Current();
  const auto answer = [&](http::Response r) { reply(Finish(req, *live, std::move(r))); };
  if (!rate_.Allow(req.remote, live->limits.rate_per_second, live->limits.rate_burst)) {
    http::Response r = Refuse(429, "too many requests from this address");
    r.headers.emplace_back("Retry-After", "1");
    return answer(std::move(r));
  }
  if (req.method == "OPTIONS") {
    http::Response r;
    r.status = 204;
    r.headers = {{"Access-Control-Allow-Methods", "GET, POST, OPTIONS"},
                 {"Access-Control-Allow-Headers", "Content-Type"},
                 {"Access-Control-Max-Age", "86400"}};
    return answer(std::move(r));
  }
  const Route route = RouteOf(req);
  if (req.method == "POST" && route == Route::kPost) {
    Form form;
    svc::Post post;
    if (auto refusal = CheckPost(req, *live, form, post)) return answer(std::move(*refusal));
    if (post.kind == PostKind::kConfiguration)
      return answer(Json(ConfigurationReply(live->game, post.ver)));
    // A write: checked here, its credential checked and committed on the pool.
    return Blocking(req, std::move(reply), live,
                    [this, form = std::move(form), post = std::move(post), live] {
                      return Write(form, post, *live);
                    });
  }
  // The board; GET is the older games' form (the id in the query string),
  // POST the signed one.
  if (route == Route::kLeaderboard && (req.method == "POST" || req.method == "GET")) {
    std::string reason;
    if (req.method == "POST") {
      if (req.has_origin && AllowedOrigin(live->limits, req.origin).empty())
        return answer(Refuse(403, "posts from this origin are not allowed"));
      if (req.body.size() > static_cast<std::size_t>(live->limits.max_body))
        return answer(Refuse(413, "body over " + std::to_string(live->limits.max_body) + " bytes"));
    }
    auto form = ParseForm(req.method == "POST" ? req.body : req.query, reason);
    if (!form) return answer(Refuse(400, reason));
    const auto board = ReadBoardPost(*form, live->limits.leaderboard_max, reason);
    if (!board) return answer(Refuse(400, reason));
    return Blocking(req, std::move(reply), live, [this, form = std::move(*form), board = *board] {
      return Leaderboard(form, board);
    });
  }
  if (req.method != "GET" && req.method != "HEAD") return answer(Refuse(404, "no such path"));
  switch (route) {
    case Route::kHealth:
      return answer(Text("ok\n"));
    case Route::kMetrics:
      return answer(MetricsReply());
    case Route::kReady:
      return Blocking(req, std::move(reply), live, [this] { return Ready(); });
    case Route::kIcon: {
      static const std::regex kName(R"(/images/icon/([A-Za-z0-9_-]{1,64})\.png)");
      std::smatch m;
      if (!std::regex_match(req.path, m, kName)) return answer(Refuse(404, "no such icon"));
      return Blocking(req, std::move(reply), live,
                      [this, name = m[1].str()] { return Icon(name); });
    }
    default:
      return answer(Refuse(404, "no such path"));
  }
}

// A post's checks: a refusal, or nothing with `post` filled in. A post
// from a web page of an origin not allowed is refused before anything else
// (CORS keeps such a page from reading a reply, not from sending a post).
std::optional<http::Response> Service::CheckPost(const http::Request& req, const Live& live,
                                                 Form& form, svc::Post& post) const {
  if (req.has_origin && AllowedOrigin(live.limits, req.origin).empty())
    return Refuse(403, "posts from this origin are not allowed");
  // A score post may carry its run's record beyond the body's limit.
  const auto max_body = static_cast<std::size_t>(live.limits.max_body);
  const auto max_run = static_cast<std::size_t>(live.limits.max_run_bytes);
  const bool has_run = req.body.find("run=") != std::string::npos;
  if (req.body.size() > max_body + (has_run ? max_run * 3 : 0))
    return Refuse(413, "body over " + std::to_string(live.limits.max_body) + " bytes");
  if (req.content_type.rfind("application/x-www-form-urlencoded", 0) != 0)
    return Refuse(415, "expected a form post (application/x-www-form-urlencoded)");
  std::string reason;
  auto parsed = ParseForm(req.body, reason);
  if (!parsed) return Refuse(400, reason);
  if (const auto run = parsed->find("run"); run != parsed->end()) {
    if (run->second.size() > max_run)
      return Refuse(413, "run record over " + std::to_string(max_run) + " bytes");
  } else if (req.body.size() > max_body) {
    return Refuse(413, "body over " + std::to_string(live.limits.max_body) + " bytes");
  }
  auto read = ReadPost(*parsed, live.game.app_id, reason);
  if (!read) return Refuse(400, reason);
  form = std::move(*parsed);
  post = std::move(*read);
  return std::nullopt;
}

// A first contact or a score: its credential checked, answered once the
// writer has committed it.
http::Response Service::Write(const Form& form, const svc::Post& post, const Live& live) {
  struct Waiting {
    std::atomic<long>& n;
    explicit Waiting(std::atomic<long>& c) : n(c) { ++n; }
    ~Waiting() { --n; }
  } waiting(writes_waiting_);
  const std::string hash = HashDeviceId(start_.id_salt, post.phone_id);
  Proof proof;
  try {
    proof = trust_.Check("/", form, hash, store_.ReadPlayer(hash).has_value());
  } catch (const StoreError& e) {
    metrics_.StoreError();
    LogError(std::string("credential read failed: ") + e.what());
    return Refuse(503, "store unavailable, try again later");
  }
  if (proof.kind == Proof::kRefused) return Refuse(403, proof.reason);
  const auto name = form.find("name");
  if (name != form.end()) {
    if (std::string why = CheckName(name->second, live.limits.name_block); !why.empty())
      return Refuse(400, why);
  }
  if (post.kind == PostKind::kName) {
    if (proof.kind != Proof::kProven)
      return Refuse(403, "a name change must be signed with the install's credential");
    try {
      trust_.SetName(hash, post.name);
    } catch (const StoreError& e) {
      metrics_.StoreError();
      LogError(std::string("name not stored: ") + e.what());
      return Refuse(503, "store unavailable, try again later");
    }
    return Json(NameReply(post.name));
  }
  // The name is kept once the post itself is.
  auto keep_name = [&] {
    if (name == form.end()) return;
    try {
      trust_.SetName(hash, name->second);
    } catch (const StoreError& e) {
      metrics_.StoreError();
      LogError(std::string("name not stored: ") + e.what());
    }
  };
  if (post.kind == PostKind::kFirstContact) {
    Registration r;
    r.id_hash = hash;
    r.platform = post.platform;
    r.ratio = post.ratio;
    r.welcome_gems = live.game.welcome_gems;
    r.now = NowUs();
    if (!writer_.Register(r)) {
      metrics_.StoreError();
      return Refuse(503, "store unavailable, try again later");
    }
    std::string secret;
    try {
      if (!r.known) secret = trust_.Issue(form, hash);
    } catch (const StoreError& e) {
      metrics_.StoreError();
      LogError(std::string("credential not stored, the install goes without: ") + e.what());
    }
    keep_name();
    return Json(FirstContactReply(live.game, r, secret));
  }
  int score = post.score;
  std::string refused;
  try {
    refused = ScoreOfPost(live.limits, form, hash, proof.kind == Proof::kProven, score);
  } catch (const StoreError& e) {
    metrics_.StoreError();
    LogError(std::string("run store failed: ") + e.what());
    return Refuse(503, "store unavailable, try again later");
  }
  if (!refused.empty()) return Refuse(422, refused);
  ScorePost p;
  p.id_hash = hash;
  p.platform = post.platform;
  p.ratio = post.ratio;
  p.score = score;
  p.gems = post.gems;
  p.now = NowUs();
  if (!writer_.Post(p)) {
    metrics_.StoreError();
    return Refuse(503, "store unavailable, try again later");
  }
  keep_name();
  return Json(ScoreReply(live.game));
}

// The stores answer the top from the board in memory (rank_index.h), in
// microseconds and always as of the last commit they know of.
Board Service::Top(int count) {
  return store_.ReadTop(count);
}

http::Response Service::Leaderboard(const Form& form, const BoardPost& board) {
  try {
    // "run=1": the top of the board's run to watch, from its record.
    if (const auto run = form.find("run"); run != form.end() && run->second == "1") {
      const Board top = Top(1);
      if (top.top.empty()) return Refuse(404, "no run to watch yet");
      const CredentialStore::Run best = trust_.store().BestRun(top.top[0].id_hash);
      if (best.record.empty()) return Refuse(404, "the top score has no verified run");
      return Json(RunReply(best.score, trust_.store().NameOf(top.top[0].id_hash), best.record));
    }
    std::optional<BoardEntry> player;
    if (!board.phone_id.empty()) {
      const std::string hash = HashDeviceId(start_.id_salt, board.phone_id);
      player = store_.ReadPlayer(hash);
      const Proof proof = trust_.Check("/leaderboard", form, hash, player.has_value());
      if (proof.kind == Proof::kRefused) return Refuse(403, proof.reason);
      if (player) player->id_hash = hash;
    }
    const Board top = Top(board.top);
    std::vector<bool> verified;
    std::vector<std::string> names;
    for (const BoardEntry& e : top.top) {
      verified.push_back(trust_.Holds(e.id_hash));
      names.push_back(trust_.NameOf(e.id_hash));
    }
    return Json(BoardReply(top, player, verified, names));
  } catch (const StoreError& e) {
    metrics_.StoreError();
    LogError(std::string("leaderboard read failed: ") + e.what());
    return Refuse(503, "store unavailable, try again later");
  }
}

std::string Service::ScoreOfPost(const Limits& limits, const Form& form, const std::string& id_hash,
                                 bool proven, int& score) {
  const auto field = form.find("run");
  const CredentialStore::Run best = trust_.store().BestRun(id_hash);
  auto unverified = [&] {
    if (limits.verified_only && score > best.score) score = best.score;
    return std::string();
  };
  // Runs count only from installs that prove who they are.
  if (field == form.end() || !proven || score <= best.score) return unverified();
  const std::string& record = field->second;
  auto refuse = [&](const std::string& why) {
    LogInfo("a run of " + std::to_string(score) + " refused (install " + id_hash.substr(0, 12) +
            "): " + why);
    trust_.store().KeepRefused(id_hash, score, record, why, NowUs());
    return "run refused: " + why;
  };
  // What needs no replay first.
  std::string why;
  const auto header = ReadRunHeader(record, why);
  if (!header) return refuse(why);
  if (header->score != score)
    return refuse("the record is of a score of " + std::to_string(header->score));
  if (score > limits.score_ceiling)
    return refuse("the score is above the ceiling of " + std::to_string(limits.score_ceiling));
  if (header->steps > limits.max_run_steps)
    return refuse("the run is longer than " + std::to_string(limits.max_run_steps) + " steps");
  if (static_cast<long long>(score) >
      static_cast<long long>(header->steps) * limits.max_points_per_step)
    return refuse("the run is too short for its score");
  if (!verifier_.enabled()) return unverified();
  const Verdict v = verifier_.Check(record, score);
  if (!v.ok) return refuse(v.reason);
  trust_.store().KeepRun(id_hash, score, record);
  return "";
}

http::Response Service::Icon(const std::string& name) const {
  if (start_.icons.empty()) return Refuse(404, "no icon folder configured");
  std::ifstream in(std::filesystem::path(start_.icons) / (name + ".png"), std::ios::binary);
  if (!in) return Refuse(404, "no such icon");
  std::stringstream bytes;
  bytes << in.rdbuf();
  http::Response r;
  r.content_type = "image/png";
  r.body = bytes.str();
  r.headers.emplace_back("Cache-Control", "public, max-age=86400");
  return r;
}

// Ready when the store answers; a load balancer sends no player here
// while it does not (liveness, /health, stays "ok" meanwhile).
http::Response Service::Ready() {
  try {
    store_.Check();
  } catch (const StoreError& e) {
    metrics_.StoreError();
    LogError(std::string("not ready, the store does not answer: ") + e.what());
    return Text("store unavailable\n", 503);
  }
  return Text("ready\n");
}

http::Response Service::MetricsReply() {
  const http::Counters& c = http_.counters();
  std::vector<Metrics::Gauge> g = {
      {"ropewick_write_queue_depth", "Writes waiting for their commit.", "gauge",
       static_cast<double>(writes_waiting_.load())},
      {"ropewick_work_queue_depth", "Requests waiting for a thread of the pool.", "gauge",
       static_cast<double>(pool_.Waiting())},
      {"ropewick_requests_shed_total", "Requests refused (503) because the pool's queue was full.",
       "counter", static_cast<double>(shed_.load())},
      {"ropewick_connections_open", "Open client connections.", "gauge",
       static_cast<double>(c.open.load())},
      {"ropewick_connections_accepted_total", "Connections accepted.", "counter",
       static_cast<double>(c.accepted.load())},
      {"ropewick_connections_refused_total",
       "Connections closed at once: the cap in all or per address was reached.", "counter",
       static_cast<double>(c.over_cap.load())},
      {"ropewick_request_timeouts_total",
       "Connections closed because a request's headers or body came too slowly.", "counter",
       static_cast<double>(c.timed_out.load())},
      {"ropewick_bad_requests_total", "Requests refused as unreadable HTTP.", "counter",
       static_cast<double>(c.bad_request.load())},
  };
  const Verifier::Figures v = verifier_.figures();
  g.push_back({"ropewick_replays_total", "Posted runs replayed to verify them.", "counter",
               static_cast<double>(v.replayed)});
  g.push_back(
      {"ropewick_replays_refused_total",
       "Replayed runs refused: the record unreadable, or its replay did not end with its score.",
       "counter", static_cast<double>(v.refused)});
  g.push_back({"ropewick_replay_seconds_total", "Seconds the verifying threads spent replaying.",
               "counter", v.seconds});
  g.push_back({"ropewick_replays_waiting", "Runs waiting for a verifying thread.", "gauge",
               static_cast<double>(v.waiting)});
  if (const std::int64_t n = store_.RankIndexSize(); n >= 0)
    g.push_back({"ropewick_rank_index_size", "Installs in the rank index.", "gauge",
                 static_cast<double>(n)});
  http::Response r = Text(metrics_.Text(g));
  r.content_type = "text/plain; version=0.0.4";
  return r;
}

}  // namespace svc
