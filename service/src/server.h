#pragma once
// The service's routes on the HTTP layer (http_server.h): the game's posts
// on "/", the leaderboard on "/leaderboard", the app icons under
// "/images/icon/", liveness ("/health"), readiness ("/ready": the store
// answers) and the metrics ("/metrics"); CORS, size and rate limits, the
// refusal of posts from origins not allowed; the access log.
//
// Cheap answers are made on the event loop; whatever may block (the
// store, the writer's commit, icon files) runs on a pool of `threads`
// threads, and the reply goes back when it is done: a write is answered
// only after its commit. With 32 requests per thread waiting, the next is
// refused at once (503, Retry-After: 1).

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "config.h"
#include "http_server.h"
#include "log.h"
#include "metrics.h"
#include "protocol.h"
#include "rate_limit.h"
#include "store.h"
#include "trust.h"
#include "verifier.h"
#include "work_pool.h"
#include "writer.h"

namespace svc {

class Service {
 public:
  Service(const Config& config, Store& store);
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // Binds; false with `error` set when the address or the certificate
  // cannot be used. `port` then holds the bound port (useful with 0).
  bool Bind(std::string& error);
  int port() const { return http_.port(); }
  // Serves until Stop() and the requests in flight are done.
  void Run();
  void Stop();
  // The settings that may change while running.
  void Update(const GameSettings& game, const Limits& limits);
  // Writes the buffered access-log lines.
  void FlushAccessLog() { access_.Flush(); }

 private:
  struct Live {
    GameSettings game;
    Limits limits;
  };
  std::shared_ptr<const Live> Current() const;
  void Handle(http::Request&& req, http::Reply reply);
  void Written(const http::Request& req, int status);
  // Runs `work` on the pool; its reply, or a 500 when it throws.
  void Blocking(const http::Request& req, http::Reply reply, std::shared_ptr<const Live> live,
                std::function<http::Response()> work);
  http::Response Finish(const http::Request& req, const Live& live, http::Response r) const;
  std::optional<http::Response> CheckPost(const http::Request& req, const Live& live, Form& form,
                                          Post& post) const;
  http::Response Write(const Form& form, const Post& post, const Live& live);
  // The score a post may put on the board: its own, or under verified_only
  // without a verified run the install's best verified one. "" or why the
  // post's run is refused (422).
  std::string ScoreOfPost(const Limits& limits, const Form& form, const std::string& id_hash,
                          bool proven, int& score);
  // The board with the install's place where the request may see it.
  http::Response Leaderboard(const Form& form, const BoardPost& board);
  http::Response Icon(const std::string& name) const;
  http::Response Ready();
  http::Response MetricsReply();
  Board Top(int count);

  StartSettings start_;
  Store& store_;
  Writer writer_;
  Trust trust_;
  Verifier verifier_;
  Metrics metrics_;
  AccessLog access_;
  std::atomic<long> writes_waiting_{0};
  std::atomic<long> shed_{0};
  mutable std::mutex live_mutex_;
  std::shared_ptr<const Live> live_;
  RateLimit rate_;

  // Last: stopped first, so no task or reply outlives what it uses.
  http::Server http_;
  WorkPool pool_;
};

}  // namespace svc
