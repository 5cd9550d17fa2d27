#pragma once
// The installs and their best scores, in SQLite or PostgreSQL under the
// same schema (store.cpp). Writes come in batches from one thread (the
// writer) and are committed as one transaction; reads may come from any
// thread.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace svc {

struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// First contact of an install. The store fills the outputs.
struct Registration {
  std::string id_hash;
  std::string platform;
  std::string ratio;
  int welcome_gems = 0;
  std::int64_t now = 0;
  // out
  bool known = false;  // the store held this install already
  int best = 0;
  int gems = 0;
};

// A score post: keeps the higher of the stored and the posted best.
struct ScorePost {
  std::string id_hash;
  std::string platform;
  std::string ratio;
  int score = 0;
  int gems = 0;
  std::int64_t now = 0;
};

struct WriteBatch {
  std::vector<Registration*> registrations;
  std::vector<const ScorePost*> scores;
};

struct BoardEntry {
  std::int64_t rank = 0;  // 1 + the number of better installs
  int score = 0;
  bool you = false;
  std::string id_hash;  // never sent
};

struct Board {
  std::int64_t total = 0;  // installs with a score
  std::vector<BoardEntry> top;
  std::optional<BoardEntry> player;
};

class Store {
 public:
  virtual ~Store() = default;
  // One transaction: all of the batch is committed, or nothing and a
  // StoreError is thrown.
  virtual void Write(WriteBatch& batch) = 0;
  // The best `top` scores (ties: who got there first) and the total.
  virtual Board ReadTop(int top) = 0;
  // The install's best and rank; nothing when it has no score.
  virtual std::optional<BoardEntry> ReadPlayer(const std::string& id_hash) = 0;
  // Throws a StoreError when the store cannot serve (the readiness check).
  // The default reads the board, which every store does from its database.
  virtual void Check() { ReadTop(1); }
  // Installs in the store's rank index, for the metrics; -1: no index.
  virtual std::int64_t RankIndexSize() const { return -1; }
  // "sqlite FILE" or "postgresql", for the start-up line.
  virtual std::string Describe() const = 0;
};

// "postgresql://..." or "postgres://..." opens PostgreSQL, "sqlite:FILE"
// (or a plain path) SQLite. `readers` connections serve reads at once.
std::unique_ptr<Store> OpenStore(const std::string& connection, int readers);

std::unique_ptr<Store> OpenSqliteStore(const std::string& file, int readers);
std::unique_ptr<Store> OpenPostgresStore(const std::string& uri, int readers);

// Merges posts of the same install (highest score, last gems) so a batch
// touches each row once.
std::vector<ScorePost> MergeScores(const std::vector<const ScorePost*>& scores);

// Ranks of a best-first list: equal scores share a rank.
void RankTop(std::vector<BoardEntry>& top);

// Connections for reads: Take waits until one is free; the lease gives it
// back.
template <class Conn>
class Pool {
 public:
  class Lease {
   public:
    Lease(Pool& pool, std::unique_ptr<Conn> c) : pool_(pool), conn_(std::move(c)) {}
    ~Lease() {
      if (conn_) pool_.Give(std::move(conn_));
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Conn& operator*() { return *conn_; }
    Conn* operator->() { return conn_.get(); }

   private:
    Pool& pool_;
    std::unique_ptr<Conn> conn_;
  };

  void Give(std::unique_ptr<Conn> c) {
    {
      std::lock_guard lock(mutex_);
      idle_.push_back(std::move(c));
    }
    ready_.notify_one();
  }
  Lease Take() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return !idle_.empty(); });
    auto c = std::move(idle_.back());
    idle_.pop_back();
    return Lease(*this, std::move(c));
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<std::unique_ptr<Conn>> idle_;
};

}  // namespace svc
