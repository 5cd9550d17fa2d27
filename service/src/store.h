#pragma once
// The installs and their best scores, in SQLite or PostgreSQL under the
// same schema (store.cpp). Writes come in batches from one thread (the
// writer) and are committed as one transaction; reads may come from any
// thread.

#include <condition_variable>
#include <cstdint>
#include <iosfwd>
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

  // The salt of device-id hashes when the configuration sets none: made
  // at random once and kept in the store, so every instance and every
  // restart hashes alike.
  virtual std::string IdSalt() = 0;

  // The operator's edits (ropewick-service admin). Each is one
  // transaction, and running instances follow it within a second.
  // False when no such install is stored.
  virtual bool SetBanned(const std::string& id_hash, bool banned) = 0;
  virtual bool RemoveScore(const std::string& id_hash) = 0;
  // Every best back to none; installs and their gems stay.
  virtual void ResetBoard() = 0;
  // Every install as CSV (kCsvHeader, then one line each); the count.
  virtual long Export(std::ostream& out) = 0;
  // Rows of an export, added or replacing the stored ones, all or none
  // (a bad line throws StoreError naming it); the count.
  virtual long Import(std::istream& in) = 0;
  // A consistent copy of the store while it runs (SQLite's backup API).
  virtual void Backup(const std::string& file) = 0;
  // After an edit by hand: the running instances read the whole board
  // again (SQLite's service notices by itself).
  virtual void AnnounceEdit() = 0;
};

// Who opens the store: the service loads the ranks and follows edits;
// an admin command only runs its statement.
enum class StoreRole { kService, kAdmin };

// "postgresql://..." or "postgres://..." opens PostgreSQL, "sqlite:FILE"
// (or a plain path) SQLite. Migrates the schema (StoreError when the
// store's is newer than this program's).
std::unique_ptr<Store> OpenStore(const std::string& connection, int readers,
                                 StoreRole role = StoreRole::kService);

std::unique_ptr<Store> OpenSqliteStore(const std::string& file, StoreRole role);
std::unique_ptr<Store> OpenPostgresStore(const std::string& uri, StoreRole role);

// One stored install, as exported and imported.
struct InstallRow {
  std::string id_hash;
  std::string platform;
  std::string ratio;
  std::int64_t gems = 0;
  std::int64_t best = 0;
  std::int64_t best_at = 0;
  std::int64_t first_seen = 0;
  std::int64_t last_seen = 0;
  std::int64_t banned = 0;
};
inline constexpr const char* kCsvHeader =
    "id_hash,platform,ratio,gems,best,best_at,first_seen,last_seen,banned";
std::string CsvLine(const InstallRow& row);
// Reads the next row; false at the end. A bad line throws StoreError.
bool ReadCsvRow(std::istream& in, long& line, InstallRow& row);
// What a stored id hash looks like: 64 lowercase hex digits.
bool IsIdHash(const std::string& s);
// A fresh random salt (hex).
std::string RandomSalt();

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
