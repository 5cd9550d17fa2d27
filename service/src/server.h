#pragma once
// The HTTP side: the game's posts on "/", the leaderboard on
// "/leaderboard", the app icons under "/images/icon/", CORS, size and
// rate limits.

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "config.h"
#include "rate_limit.h"
#include "store.h"
#include "trust.h"
#include "writer.h"

namespace httplib {
class Server;
}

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
  int port() const { return port_; }
  // Serves until Stop().
  void Run();
  void Stop();
  // The settings that may change while running.
  void Update(const GameSettings& game, const Limits& limits);

 private:
  struct Live {
    GameSettings game;
    Limits limits;
  };
  bool BindPort(std::string& error);
  std::shared_ptr<const Live> Current() const;
  void Routes();
  Board Top(int count);
  // The board with the install's place where the request may see it.
  std::string Leaderboard(const std::string& path, const Form& form, int count,
                          const std::string& phone_id, int& status);

  StartSettings start_;
  Store& store_;
  Writer writer_;
  Trust trust_;
  std::unique_ptr<httplib::Server> http_;
  int port_ = 0;
  mutable std::mutex live_mutex_;
  std::shared_ptr<const Live> live_;
  RateLimit rate_;

  // The top of the board, kept until the next commit (or a second, for the
  // commits of other instances on a shared database).
  struct TopCache {
    std::uint64_t commits = 0;
    std::chrono::steady_clock::time_point at{};
    int count = 0;
    std::shared_ptr<const Board> board;
  };
  std::mutex top_mutex_;
  TopCache top_cache_;
};

}  // namespace svc
