// SQLite: one file in WAL mode, written by this process alone (so the
// ranks can be kept in memory, see rank_index.h). The writer's commits are synced to disk
// before they return (synchronous=FULL), so an acknowledged score survives
// a killed process and a lost machine; readers see the last commit and
// never wait for the writer.

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "rank_index.h"
#include "schema.h"
#include "store.h"

namespace svc {
namespace {

class Db {
 public:
  Db(const std::string& file, bool read_only) {
    // Readers open the file read-write too (WAL readers write the shared
    // index) and are made query-only instead.
    const int flags =
        read_only ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(file.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      db_ = nullptr;
      throw StoreError("sqlite " + file + ": " + why);
    }
    sqlite3_busy_timeout(db_, 5000);
  }
  ~Db() {
    for (auto* s : statements_) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  void Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      const std::string why = message ? message : sqlite3_errmsg(db_);
      sqlite3_free(message);
      throw StoreError("sqlite: " + why);
    }
  }
  sqlite3_stmt* Prepare(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) !=
        SQLITE_OK)
      Fail();
    statements_.push_back(s);
    return s;
  }
  sqlite3* handle() const { return db_; }
  [[noreturn]] void Fail() { throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_)); }
  // Steps to the next row (true) or the end (false).
  bool Step(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3_reset(s);
    Fail();
  }

 private:
  sqlite3* db_ = nullptr;
  std::vector<sqlite3_stmt*> statements_;
};

void BindText(sqlite3_stmt* s, int i, const std::string& v) {
  sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

// Resets a statement when a use of it ends, however it ends.
struct Use {
  explicit Use(sqlite3_stmt* s) : stmt(s) {}
  ~Use() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  sqlite3_stmt* stmt;
};

struct Reader {
  explicit Reader(const std::string& file) : db(file, true) {
    db.Exec("PRAGMA query_only = 1");
    top = db.Prepare(std::string(schema::kTop) + "?");
    best = db.Prepare("SELECT best FROM installs WHERE id_hash = ?");
  }
  Db db;
  sqlite3_stmt* top;
  sqlite3_stmt* best;
};

class SqliteStore final : public Store {
 public:
  SqliteStore(const std::string& file, int readers) : file_(file), writer_(file, false) {
    writer_.Exec("PRAGMA journal_mode = WAL");
    writer_.Exec("PRAGMA synchronous = FULL");
    // Checkpoints (copying the log into the file, with its syncs) run on a
    // thread of their own, not inside a commit that posts wait for.
    writer_.Exec("PRAGMA wal_autocheckpoint = 0");
    sqlite3_wal_hook(writer_.handle(), &SqliteStore::AfterCommit, this);
    for (const char* sql : schema::kCreate) writer_.Exec(sql);
    find_ = writer_.Prepare("SELECT best, gems FROM installs WHERE id_hash = ?");
    seen_ = writer_.Prepare("UPDATE installs SET last_seen = ? WHERE id_hash = ?");
    insert_ = writer_.Prepare(
        "INSERT INTO installs (id_hash, platform, ratio, gems, best, best_at, first_seen,"
        " last_seen) VALUES (?, ?, ?, ?, 0, 0, ?, ?)");
    upsert_ = writer_.Prepare(
        std::string("INSERT INTO installs (id_hash, platform, ratio, gems, best, best_at,"
                    " first_seen, last_seen) VALUES (?, ?, ?, ?, ?, ?, ?, ?)") +
        schema::kUpsertTail);
    for (int i = 0; i < readers; ++i) readers_.Give(std::make_unique<Reader>(file));
    LoadRanks();
    checkpointer_ = std::thread([this] { Checkpoints(); });
  }

  ~SqliteStore() override {
    {
      std::lock_guard lock(checkpoint_mutex_);
      stopping_ = true;
    }
    checkpoint_wake_.notify_one();
    checkpointer_.join();
  }

  void Write(WriteBatch& batch) override {
    std::vector<RankIndex::Change> changes;
    writer_.Exec("BEGIN IMMEDIATE");
    try {
      for (Registration* r : batch.registrations) Register(*r);
      for (const ScorePost& s : MergeScores(batch.scores)) {
        int old_best = 0;
        {
          Use u(find_);
          BindText(find_, 1, s.id_hash);
          if (writer_.Step(find_)) old_best = sqlite3_column_int(find_, 0);
        }
        if (s.score > old_best) changes.push_back({RankIndex::Key(s.id_hash), old_best, s.score});
        Use u(upsert_);
        BindText(upsert_, 1, s.id_hash);
        BindText(upsert_, 2, s.platform);
        BindText(upsert_, 3, s.ratio);
        sqlite3_bind_int(upsert_, 4, s.gems);
        sqlite3_bind_int(upsert_, 5, s.score);
        sqlite3_bind_int64(upsert_, 6, s.now);
        sqlite3_bind_int64(upsert_, 7, s.now);
        sqlite3_bind_int64(upsert_, 8, s.now);
        writer_.Step(upsert_);
      }
      writer_.Exec("COMMIT");
    } catch (...) {
      // Nothing of the batch reaches the ranks either.
      try {
        writer_.Exec("ROLLBACK");
      } catch (const StoreError&) {
        // The failed statement may have rolled the transaction back already.
      }
      throw;
    }
    ranks_.Apply(changes);
  }

  Board ReadTop(int top) override {
    auto r = readers_.Take();
    Board b;
    b.total = ranks_.Size();
    Use u(r->top);
    sqlite3_bind_int(r->top, 1, top);
    while (r->db.Step(r->top)) {
      BoardEntry e;
      e.id_hash = reinterpret_cast<const char*>(sqlite3_column_text(r->top, 0));
      e.score = sqlite3_column_int(r->top, 1);
      b.top.push_back(std::move(e));
    }
    RankTop(b.top);
    return b;
  }

  std::optional<BoardEntry> ReadPlayer(const std::string& id_hash) override {
    auto r = readers_.Take();
    BoardEntry e;
    e.you = true;
    {
      Use u(r->best);
      BindText(r->best, 1, id_hash);
      if (!r->db.Step(r->best)) return std::nullopt;
      e.score = sqlite3_column_int(r->best, 0);
    }
    if (e.score <= 0) return std::nullopt;
    e.rank = 1 + ranks_.Above(e.score);
    return e;
  }

  std::string Describe() const override { return "sqlite " + file_; }
  std::int64_t RankIndexSize() const override { return ranks_.Size(); }

 private:
  void Register(Registration& r) {
    {
      Use u(find_);
      BindText(find_, 1, r.id_hash);
      if (writer_.Step(find_)) {
        r.known = true;
        r.best = sqlite3_column_int(find_, 0);
        r.gems = sqlite3_column_int(find_, 1);
      }
    }
    if (r.known) {
      Use u(seen_);
      sqlite3_bind_int64(seen_, 1, r.now);
      BindText(seen_, 2, r.id_hash);
      writer_.Step(seen_);
      return;
    }
    Use u(insert_);
    BindText(insert_, 1, r.id_hash);
    BindText(insert_, 2, r.platform);
    BindText(insert_, 3, r.ratio);
    sqlite3_bind_int(insert_, 4, r.welcome_gems);
    sqlite3_bind_int64(insert_, 5, r.now);
    sqlite3_bind_int64(insert_, 6, r.now);
    writer_.Step(insert_);
    r.gems = r.welcome_gems;
  }

  void LoadRanks() {
    sqlite3_stmt* all = writer_.Prepare("SELECT id_hash, best FROM installs WHERE best > 0");
    std::vector<RankIndex::Change> rows;
    Use u(all);
    while (writer_.Step(all))
      rows.push_back({RankIndex::Key(reinterpret_cast<const char*>(sqlite3_column_text(all, 0))), 0,
                      sqlite3_column_int(all, 1)});
    ranks_.Apply(rows);
  }

  // After each commit: once the log holds 4000 pages (16 MB), the
  // checkpointer copies it into the file.
  static int AfterCommit(void* self, sqlite3*, const char*, int pages) {
    auto* store = static_cast<SqliteStore*>(self);
    if (pages >= 4000) {
      {
        std::lock_guard lock(store->checkpoint_mutex_);
        store->checkpoint_due_ = true;
      }
      store->checkpoint_wake_.notify_one();
    }
    return SQLITE_OK;
  }

  void Checkpoints() {
    Db db(file_, true);
    std::unique_lock lock(checkpoint_mutex_);
    for (;;) {
      checkpoint_wake_.wait(lock, [&] { return stopping_ || checkpoint_due_; });
      if (stopping_) return;
      checkpoint_due_ = false;
      lock.unlock();
      // Passive: never waits for the writer or the readers.
      sqlite3_wal_checkpoint_v2(db.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      lock.lock();
    }
  }

  std::string file_;
  Db writer_;
  sqlite3_stmt* find_;
  sqlite3_stmt* seen_;
  sqlite3_stmt* insert_;
  sqlite3_stmt* upsert_;
  Pool<Reader> readers_;
  RankIndex ranks_;
  std::mutex checkpoint_mutex_;
  std::condition_variable checkpoint_wake_;
  bool stopping_ = false;
  bool checkpoint_due_ = false;
  std::thread checkpointer_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& file, int readers) {
  return std::make_unique<SqliteStore>(file, readers);
}

}  // namespace svc
