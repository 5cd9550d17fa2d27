// SQLite: one file in WAL mode (mode 0600), written by one service
// process; the ranks are kept in memory (rank_index.h) and answered from
// there. The writer's commits are synced to disk before they return
// (synchronous=FULL), so an acknowledged score survives a killed process
// and a lost machine. A commit by anything else (an admin command, an
// edit by hand) changes the file's data_version, and the ranks are read
// again.

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <istream>
#include <mutex>
#include <ostream>
#include <thread>

#include "log.h"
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

// The data files are the operator's alone: created 0600, and tightened
// to that when found wider.
void KeepPrivate(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  for (const char* suffix : {"", "-wal", "-shm"}) ::chmod((file + suffix).c_str(), 0600);
}

class SqliteStore final : public Store {
 public:
  SqliteStore(const std::string& file, StoreRole role)
      : file_(file), role_(role), writer_((KeepPrivate(file), file), false) {
    writer_.Exec("PRAGMA journal_mode = WAL");
    writer_.Exec("PRAGMA synchronous = FULL");
    // Checkpoints (copying the log into the file, with its syncs) run on a
    // thread of their own, not inside a commit that posts wait for.
    writer_.Exec("PRAGMA wal_autocheckpoint = 0");
    sqlite3_wal_hook(writer_.handle(), &SqliteStore::AfterCommit, this);
    Migrate();
    find_ = writer_.Prepare("SELECT best, gems, banned FROM installs WHERE id_hash = ?");
    seen_ = writer_.Prepare("UPDATE installs SET last_seen = ? WHERE id_hash = ?");
    insert_ = writer_.Prepare(
        "INSERT INTO installs (id_hash, platform, ratio, gems, best, best_at, first_seen,"
        " last_seen) VALUES (?, ?, ?, ?, 0, 0, ?, ?)");
    upsert_ = writer_.Prepare(
        std::string("INSERT INTO installs (id_hash, platform, ratio, gems, best, best_at,"
                    " first_seen, last_seen) VALUES (?, ?, ?, ?, ?, ?, ?, ?)") +
        schema::kUpsertTail);
    version_ = writer_.Prepare("PRAGMA data_version");
    check_ = writer_.Prepare("SELECT 1 FROM installs LIMIT 1");
    if (role_ != StoreRole::kService) return;
    data_version_ = DataVersion();
    LoadRanks(writer_);
    watcher_ = std::thread([this] { Watch(); });
  }

  ~SqliteStore() override {
    if (!watcher_.joinable()) return;
    {
      std::lock_guard lock(watch_mutex_);
      stopping_ = true;
    }
    watch_wake_.notify_one();
    watcher_.join();
  }

  void Write(WriteBatch& batch) override {
    std::lock_guard lock(writer_mutex_);
    std::vector<RankIndex::Row> raised;
    writer_.Exec("BEGIN IMMEDIATE");
    try {
      for (Registration* r : batch.registrations) Register(*r);
      for (const ScorePost& s : MergeScores(batch.scores)) {
        int old_best = 0;
        bool banned = false;
        {
          Use u(find_);
          BindText(find_, 1, s.id_hash);
          if (writer_.Step(find_)) {
            old_best = sqlite3_column_int(find_, 0);
            banned = sqlite3_column_int(find_, 2) != 0;
          }
        }
        if (banned) continue;  // nothing of theirs changes
        if (s.score > old_best) raised.push_back({s.id_hash, s.score, s.now});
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
      Rollback();
      throw;
    }
    ranks_.Raise(raised);
  }

  Board ReadTop(int top) override { return ranks_.Top(top); }

  std::optional<BoardEntry> ReadPlayer(const std::string& id_hash) override {
    auto e = ranks_.Find(id_hash);
    if (e) e->you = true;
    return e;
  }

  std::string Describe() const override { return "sqlite " + file_; }
  std::int64_t RankIndexSize() const override { return ranks_.Size(); }

  // The board is answered from memory; this asks the file itself.
  void Check() override {
    std::lock_guard lock(writer_mutex_);
    Use u(check_);
    writer_.Step(check_);
  }

  std::string IdSalt() override {
    std::lock_guard lock(writer_mutex_);
    return Transaction([&] {
      sqlite3_stmt* get = writer_.Prepare("SELECT value FROM settings WHERE name = 'id_salt'");
      Use u(get);
      if (writer_.Step(get)) return std::string(Text(get, 0));
      const std::string salt = RandomSalt();
      sqlite3_stmt* put =
          writer_.Prepare("INSERT INTO settings (name, value) VALUES ('id_salt', ?)");
      Use p(put);
      BindText(put, 1, salt);
      writer_.Step(put);
      return salt;
    });
  }

  bool SetBanned(const std::string& id_hash, bool banned) override {
    return Edit(banned ? "UPDATE installs SET banned = 1 WHERE id_hash = ?"
                       : "UPDATE installs SET banned = 0 WHERE id_hash = ?",
                id_hash);
  }
  bool RemoveScore(const std::string& id_hash) override {
    return Edit("UPDATE installs SET best = 0, best_at = 0 WHERE id_hash = ?", id_hash);
  }
  void ResetBoard() override {
    std::lock_guard lock(writer_mutex_);
    Transaction([&] {
      writer_.Exec("UPDATE installs SET best = 0, best_at = 0");
      return 0;
    });
  }

  long Export(std::ostream& out) override {
    std::lock_guard lock(writer_mutex_);
    sqlite3_stmt* all =
        writer_.Prepare(std::string("SELECT ") + schema::kColumns + " FROM installs");
    out << kCsvHeader << "\n";
    long n = 0;
    Use u(all);
    while (writer_.Step(all)) {
      InstallRow r;
      r.id_hash = Text(all, 0);
      r.platform = Text(all, 1);
      r.ratio = Text(all, 2);
      std::int64_t* numbers[] = {&r.gems,       &r.best,      &r.best_at,
                                 &r.first_seen, &r.last_seen, &r.banned};
      for (int i = 0; i < 6; ++i) *numbers[i] = sqlite3_column_int64(all, 3 + i);
      out << CsvLine(r);
      ++n;
    }
    return n;
  }

  long Import(std::istream& in) override {
    std::lock_guard lock(writer_mutex_);
    sqlite3_stmt* put = writer_.Prepare(std::string("INSERT OR REPLACE INTO installs (") +
                                        schema::kColumns + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    return Transaction([&] {
      long n = 0, line = 0;
      InstallRow r;
      while (ReadCsvRow(in, line, r)) {
        Use u(put);
        BindText(put, 1, r.id_hash);
        BindText(put, 2, r.platform);
        BindText(put, 3, r.ratio);
        std::int64_t numbers[] = {r.gems, r.best, r.best_at, r.first_seen, r.last_seen, r.banned};
        for (int i = 0; i < 6; ++i) sqlite3_bind_int64(put, 4 + i, numbers[i]);
        writer_.Step(put);
        ++n;
      }
      return n;
    });
  }

  void Backup(const std::string& file) override {
    // Written beside the target and renamed: the target is whole or untouched.
    const std::string part = file + ".part";
    std::remove(part.c_str());
    const int fd = ::open(part.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw StoreError("cannot create " + part);
    ::close(fd);
    sqlite3* copy = nullptr;
    if (sqlite3_open_v2(part.c_str(), &copy, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      sqlite3_close(copy);
      std::remove(part.c_str());
      throw StoreError("cannot open " + part);
    }
    std::string why;
    {
      std::lock_guard lock(writer_mutex_);
      sqlite3_backup* b = sqlite3_backup_init(copy, "main", writer_.handle(), "main");
      if (!b) {
        why = sqlite3_errmsg(copy);
      } else {
        // Whole in one step: a WAL reader never holds up the service's writer.
        const int rc = sqlite3_backup_step(b, -1);
        sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE) why = sqlite3_errstr(rc);
      }
    }
    if (why.empty() &&
        sqlite3_exec(copy, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
      why = sqlite3_errmsg(copy);
    sqlite3_close(copy);
    if (why.empty() && std::rename(part.c_str(), file.c_str()) != 0) why = "cannot rename";
    if (!why.empty()) {
      std::remove(part.c_str());
      throw StoreError("backup to " + file + " failed: " + why);
    }
  }

  void AnnounceEdit() override {}

 private:
  static const char* Text(sqlite3_stmt* s, int col) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return t ? t : "";
  }

  void Rollback() {
    try {
      writer_.Exec("ROLLBACK");
    } catch (const StoreError&) {
      // The failed statement may have rolled the transaction back already.
    }
  }

  // Runs `work` in one write transaction; its value, or the error thrown.
  template <class Work>
  auto Transaction(Work work) -> decltype(work()) {
    writer_.Exec("BEGIN IMMEDIATE");
    try {
      auto v = work();
      writer_.Exec("COMMIT");
      return v;
    } catch (...) {
      Rollback();
      throw;
    }
  }

  // One statement on one install.
  bool Edit(const char* sql, const std::string& id_hash) {
    std::lock_guard lock(writer_mutex_);
    sqlite3_stmt* s = writer_.Prepare(sql);
    return Transaction([&] {
      Use u(s);
      BindText(s, 1, id_hash);
      writer_.Step(s);
      return sqlite3_changes(writer_.handle()) > 0;
    });
  }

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

  void Migrate() {
    writer_.Exec(schema::kVersionTable);
    Transaction([&] {
      sqlite3_stmt* get = writer_.Prepare("SELECT version FROM schema_version");
      int version = 0;
      bool row = false;
      {
        Use u(get);
        if (writer_.Step(get)) {
          version = sqlite3_column_int(get, 0);
          row = true;
        }
      }
      if (version > schema::kVersion)
        throw StoreError("the store's schema is version " + std::to_string(version) +
                         ", newer than this program's " + std::to_string(schema::kVersion) +
                         ": run the newer ropewick-service");
      for (int v = version; v < schema::kVersion; ++v) {
        const schema::Migration& m = schema::kMigrations[v];
        for (std::size_t i = 0; i < m.count; ++i) writer_.Exec(m.statements[i]);
      }
      if (version < schema::kVersion) {
        const std::string set = row ? "UPDATE schema_version SET version = "
                                    : "INSERT INTO schema_version (version) VALUES (";
        writer_.Exec((set + std::to_string(schema::kVersion) + (row ? "" : ")")).c_str());
      }
      return 0;
    });
  }

  // The board from `db`, in one read transaction.
  void LoadRanks(Db& db) {
    sqlite3_stmt* all = db.Prepare(schema::kBoard);
    std::vector<RankIndex::Row> rows;
    {
      Use u(all);
      while (db.Step(all))
        rows.push_back({Text(all, 0), sqlite3_column_int(all, 1), sqlite3_column_int64(all, 2)});
    }
    ranks_.Replace(rows);
  }

  // Changes whenever a connection other than the writer commits.
  std::int64_t DataVersion() {
    Use u(version_);
    writer_.Step(version_);
    return sqlite3_column_int64(version_, 0);
  }

  // After each commit: once the log holds 4000 pages (16 MB), the
  // checkpointer copies it into the file.
  static int AfterCommit(void* self, sqlite3*, const char*, int pages) {
    auto* store = static_cast<SqliteStore*>(self);
    if (pages >= 4000) {
      {
        std::lock_guard lock(store->watch_mutex_);
        store->checkpoint_due_ = true;
      }
      store->watch_wake_.notify_one();
    }
    return SQLITE_OK;
  }

  // Checkpoints when due, and four times a second a look whether someone
  // else committed (then the ranks are read again).
  void Watch() {
    Db db(file_, true);
    std::unique_lock lock(watch_mutex_);
    for (;;) {
      watch_wake_.wait_for(lock, std::chrono::milliseconds(250),
                           [&] { return stopping_ || checkpoint_due_; });
      if (stopping_) return;
      const bool checkpoint = checkpoint_due_;
      checkpoint_due_ = false;
      lock.unlock();
      // Passive: never waits for the writer or the readers.
      if (checkpoint)
        sqlite3_wal_checkpoint_v2(db.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                  nullptr);
      try {
        bool changed = false;
        {
          std::lock_guard writing(writer_mutex_);
          const std::int64_t now = DataVersion();
          changed = now != data_version_;
          data_version_ = now;
          if (changed) ranks_.BeginReplace();
        }
        // Read outside the writer's lock: the posts go on meanwhile.
        if (changed) {
          LoadRanks(db);
          LogInfo("the store was changed from outside: ranks read again");
        }
      } catch (const StoreError& e) {
        LogError(std::string("ranks not read again: ") + e.what());
      }
      lock.lock();
    }
  }

  std::string file_;
  StoreRole role_;
  std::mutex writer_mutex_;  // the writer connection and its statements
  Db writer_;
  sqlite3_stmt* find_;
  sqlite3_stmt* seen_;
  sqlite3_stmt* insert_;
  sqlite3_stmt* upsert_;
  sqlite3_stmt* version_;
  sqlite3_stmt* check_;
  std::int64_t data_version_ = 0;
  RankIndex ranks_;
  std::mutex watch_mutex_;
  std::condition_variable watch_wake_;
  bool stopping_ = false;
  bool checkpoint_due_ = false;
  std::thread watcher_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& file, StoreRole role) {
  return std::make_unique<SqliteStore>(file, role);
}

}  // namespace svc
