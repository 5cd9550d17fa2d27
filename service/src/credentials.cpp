// A credential is read once per request that names an install and
// written once per new install and per signed request. SQLite: one
// connection behind a mutex (its statements take microseconds);
// PostgreSQL: a few connections, so the round trips of several requests
// overlap.

#include "credentials.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "store.h"

namespace svc {
namespace {

// The tables are the store's schema (schema.h, migration 3).
constexpr const char* kKeepRun =
    "INSERT INTO runs (id_hash, score, record) VALUES ($1, $2, $3) ON CONFLICT (id_hash) DO"
    " UPDATE SET score = excluded.score, record = excluded.record"
    " WHERE excluded.score > runs.score";
// Both databases share these texts. PostgreSQL goes by the number in $1, but SQLite takes it as a
// name and numbers parameters by first appearance, so they must keep appearing in ascending order
// for the binds by index to match.
constexpr const char* kKeepRefused =
    "INSERT INTO refused_runs (id_hash, score, record, reason, at) VALUES ($1, $2, $3, $4, $5)";
// The last name wins. An empty name is stored as a row of its own, and NameOf answers "" for it
// just as for no row.
constexpr const char* kSetName =
    "INSERT INTO names (id_hash, name) VALUES ($1, $2)"
    " ON CONFLICT (id_hash) DO UPDATE SET name = excluded.name";

// The statements are prepared once and shared by all callers, so mutex_ has to cover a whole use:
// bind, step, and the reading of columns or of the change count.
class SqliteCredentials final : public CredentialStore {
 public:
  explicit SqliteCredentials(const std::string& file) {
    // NOMUTEX turns off SQLite's own locking of the connection, which leaves mutex_ as the only
    // thing that keeps threads apart.
    if (sqlite3_open_v2(file.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      // A failed open usually still yields a handle, which holds the message and must be closed.
      // The text is copied first, since closing frees it.
      const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw StoreError("sqlite " + file + ": " + why);
    }
    sqlite3_busy_timeout(db_, 5000);
    Exec("PRAGMA journal_mode = WAL");
    // In WAL mode a weaker setting could lose the latest commits on a power cut. A counter that
    // fell back would let Advance accept a number already used.
    Exec("PRAGMA synchronous = FULL");
    // Preparing fails when a table is missing, so the schema must be in place before this object
    // is made.
    best_run_ = Prepare("SELECT score, record FROM runs WHERE id_hash = ?");
    keep_run_ = Prepare(kKeepRun);
    keep_refused_ = Prepare(kKeepRefused);
    set_name_ = Prepare(kSetName);
    name_of_ = Prepare("SELECT name FROM names WHERE id_hash = ?");
    find_ = Prepare("SELECT secret, counter FROM credentials WHERE id_hash = ?");
    add_ = Prepare(
        "INSERT INTO credentials (id_hash, secret, counter) VALUES (?, ?, 0)"
        " ON CONFLICT (id_hash) DO NOTHING");
    advance_ = Prepare("UPDATE credentials SET counter = ? WHERE id_hash = ? AND counter < ?");
  }
  ~SqliteCredentials() override {
    // Finalized before the close, because sqlite3_close refuses a connection that still has
    // statements. Finalizing a null pointer does nothing.
    for (sqlite3_stmt* s :
         {find_, add_, advance_, set_name_, name_of_, best_run_, keep_run_, keep_refused_})
      sqlite3_finalize(s);
    sqlite3_close(db_);
  }

  std::optional<Credential> Find(const std::string& id_hash) override {
    std::lock_guard lock(mutex_);
    // Declared after the lock, so it is destroyed first: the statement is reset while the mutex is
    // still held.
    Reset r(find_);
    Text(find_, 1, id_hash);
    if (!Step(find_)) return std::nullopt;
    // SQLite's text pointer dies with the reset, so the string is copied into the Credential
    // before `r` goes out of scope.
    return Credential{reinterpret_cast<const char*>(sqlite3_column_text(find_, 0)),
                      sqlite3_column_int64(find_, 1)};
  }
  bool Add(const std::string& id_hash, const std::string& secret) override {
    std::lock_guard lock(mutex_);
    Reset r(add_);
    Text(add_, 1, id_hash);
    Text(add_, 2, secret);
    Step(add_);
    // On a conflict nothing is inserted and the count is 0. The count belongs to the connection's
    // latest write, so it must be read under the same lock.
    return sqlite3_changes(db_) == 1;
  }
  // Test and raise are one statement, so two requests with the same number cannot both pass. With
  // 7 stored, 8 changes one row and gives true; a second 8 changes none and gives false, as does
  // an unknown install.
  bool Advance(const std::string& id_hash, std::int64_t counter) override {
    std::lock_guard lock(mutex_);
    Reset r(advance_);
    sqlite3_bind_int64(advance_, 1, counter);
    Text(advance_, 2, id_hash);
    sqlite3_bind_int64(advance_, 3, counter);
    Step(advance_);
    return sqlite3_changes(db_) == 1;
  }
  void SetName(const std::string& id_hash, const std::string& name) override {
    std::lock_guard lock(mutex_);
    Reset r(set_name_);
    Text(set_name_, 1, id_hash);
    Text(set_name_, 2, name);
    Step(set_name_);
  }
  std::string NameOf(const std::string& id_hash) override {
    std::lock_guard lock(mutex_);
    Reset r(name_of_);
    Text(name_of_, 1, id_hash);
    if (!Step(name_of_)) return "";
    return reinterpret_cast<const char*>(sqlite3_column_text(name_of_, 0));
  }
  Run BestRun(const std::string& id_hash) override {
    std::lock_guard lock(mutex_);
    Reset r(best_run_);
    Text(best_run_, 1, id_hash);
    if (!Step(best_run_)) return {};
    return {sqlite3_column_int(best_run_, 0),
            reinterpret_cast<const char*>(sqlite3_column_text(best_run_, 1))};
  }
  // No need to read the best run first: the statement's WHERE skips a score that is not higher.
  // With 500 stored, another 500 keeps the old record and 501 replaces it.
  void KeepRun(const std::string& id_hash, int score, const std::string& record) override {
    std::lock_guard lock(mutex_);
    Reset r(keep_run_);
    Text(keep_run_, 1, id_hash);
    sqlite3_bind_int(keep_run_, 2, score);
    Text(keep_run_, 3, record);
    Step(keep_run_);
  }
  void KeepRefused(const std::string& id_hash, int score, const std::string& record,
                   const std::string& reason, std::int64_t at_us) override {
    std::lock_guard lock(mutex_);
    Reset r(keep_refused_);
    Text(keep_refused_, 1, id_hash);
    sqlite3_bind_int(keep_refused_, 2, score);
    Text(keep_refused_, 3, record);
    Text(keep_refused_, 4, reason);
    sqlite3_bind_int64(keep_refused_, 5, at_us);
    Step(keep_refused_);
  }

 private:
  // Resets on every way out, also when Step throws. A statement left on a row would keep its read
  // transaction open and refuse new bindings.
  struct Reset {
    explicit Reset(sqlite3_stmt* s) : stmt(s) {}
    ~Reset() {
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
    }
    Reset(const Reset&) = delete;
    Reset& operator=(const Reset&) = delete;
    sqlite3_stmt* stmt;
  };
  // The message is that of the connection's latest call, so this must come straight after the
  // failure; it is copied before unwinding runs the resets.
  [[noreturn]] void Fail() { throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_)); }
  void Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail();
  }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
      Fail();
    return s;
  }
  // Indexes count from 1. SQLITE_TRANSIENT makes SQLite take its own copy, so `v` need not outlive
  // the call.
  static void Text(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  // True for a row, false when the statement is finished. Writers may ignore the answer, since an
  // error throws.
  bool Step(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail();
  }

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* find_ = nullptr;
  sqlite3_stmt* add_ = nullptr;
  sqlite3_stmt* advance_ = nullptr;
  sqlite3_stmt* set_name_ = nullptr;
  sqlite3_stmt* name_of_ = nullptr;
  sqlite3_stmt* best_run_ = nullptr;
  sqlite3_stmt* keep_run_ = nullptr;
  sqlite3_stmt* keep_refused_ = nullptr;
};

class PostgresCredentials final : public CredentialStore {
 public:
  explicit PostgresCredentials(const std::string& uri) {
    // Several connections: a request's round trip does not queue behind
    // another's (one connection held reads to one round trip at a time).
    for (int i = 0; i < kConnections; ++i) {
      PGconn* c = PQconnectdb(uri.c_str());
      if (PQstatus(c) != CONNECTION_OK) {
        const std::string why = PQerrorMessage(c);
        PQfinish(c);
        // A throwing constructor gets no destructor call, so the connections opened so far are
        // closed by hand. PQconnectdb's failed object needs PQfinish too.
        for (PGconn* o : free_) PQfinish(o);
        throw StoreError("postgresql: " + why);
      }
      // Replaces libpq's default, which prints server notices to standard error.
      PQsetNoticeProcessor(
          c, [](void*, const char*) {}, nullptr);
      free_.push_back(c);
    }
  }
  ~PostgresCredentials() override {
    // Closes only the idle connections, so no call may still be running.
    for (PGconn* c : free_) PQfinish(c);
  }

  std::optional<Credential> Find(const std::string& id_hash) override {
    PGresult* r = Run("SELECT secret, counter FROM credentials WHERE id_hash = $1", {id_hash});
    std::optional<Credential> out;
    // Values arrive as text and belong to the result, so they are converted or copied before
    // PQclear.
    if (PQntuples(r) > 0) out = Credential{PQgetvalue(r, 0, 0), std::stoll(PQgetvalue(r, 0, 1))};
    PQclear(r);
    return out;
  }
  bool Add(const std::string& id_hash, const std::string& secret) override {
    return Changed(
        "INSERT INTO credentials (id_hash, secret, counter) VALUES ($1, $2, 0)"
        " ON CONFLICT (id_hash) DO NOTHING",
        {id_hash, secret});
  }
  bool Advance(const std::string& id_hash, std::int64_t counter) override {
    return Changed(
        "UPDATE credentials SET counter = $2::BIGINT WHERE id_hash = $1 AND counter < $2::BIGINT",
        {id_hash, std::to_string(counter)});
  }
  void SetName(const std::string& id_hash, const std::string& name) override {
    Changed(kSetName, {id_hash, name});
  }
  std::string NameOf(const std::string& id_hash) override {
    PGresult* r = Run("SELECT name FROM names WHERE id_hash = $1", {id_hash});
    std::string name = PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
    return name;
  }
  // The type is spelled out because within this class the plain name Run means the private method
  // below.
  CredentialStore::Run BestRun(const std::string& id_hash) override {
    PGresult* r = Run("SELECT score, record FROM runs WHERE id_hash = $1", {id_hash});
    CredentialStore::Run out;
    if (PQntuples(r) > 0) out = {std::stoi(PQgetvalue(r, 0, 0)), PQgetvalue(r, 0, 1)};
    PQclear(r);
    return out;
  }
  void KeepRun(const std::string& id_hash, int score, const std::string& record) override {
    Changed(kKeepRun, {id_hash, std::to_string(score), record});
  }
  void KeepRefused(const std::string& id_hash, int score, const std::string& record,
                   const std::string& reason, std::int64_t at_us) override {
    Changed(kKeepRefused, {id_hash, std::to_string(score), record, reason, std::to_string(at_us)});
  }

 private:
  bool Changed(const char* sql, const std::vector<std::string>& params) {
    PGresult* r = Run(sql, params);
    // PQcmdTuples gives the row count as text: "1" for a row written, "0" when a conflict or a
    // WHERE clause skipped it.
    const bool changed = std::string(PQcmdTuples(r)) == "1";
    PQclear(r);
    return changed;
  }
  // A lost connection is opened again once, before a statement (each
  // statement is a transaction of its own).
  PGresult* Run(const char* sql, const std::vector<std::string>& params) {
    PGconn* c = nullptr;
    {
      // The lock covers only the taking of a connection, not the round trip. With all eight in
      // use, a ninth caller sleeps here until one comes back.
      std::unique_lock lock(mutex_);
      freed_.wait(lock, [&] { return !free_.empty(); });
      c = free_.back();
      free_.pop_back();
    }
    // Gives the connection back on return and on throw alike. Being a local, it runs only after
    // the error text below has been copied from the connection.
    struct Back {
      PostgresCredentials& self;
      PGconn* c;
      ~Back() {
        {
          std::lock_guard lock(self.mutex_);
          self.free_.push_back(c);
        }
        self.freed_.notify_one();
      }
    } back{*this, c};
    // PQstatus sends nothing; it tells what the last use found. A connection lost since then fails
    // its next statement with StoreError, and the call that takes it afterwards resets it.
    if (PQstatus(c) != CONNECTION_OK) PQreset(c);
    std::vector<const char*> values;
    // These pointers lead into `params`, which must stay unchanged until PQexecParams returns.
    for (const auto& p : params) values.push_back(p.c_str());
    PGresult* r = PQexecParams(c, sql, static_cast<int>(values.size()), nullptr, values.data(),
                               nullptr, nullptr, 0);
    const auto status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      PQclear(r);
      throw StoreError(std::string("postgresql: ") + PQerrorMessage(c));
    }
    // The caller owns the result and must PQclear it.
    return r;
  }

  static constexpr int kConnections = 8;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<PGconn*> free_;  // the idle connections; all of them between requests
};

}  // namespace

std::unique_ptr<CredentialStore> OpenCredentials(const std::string& connection) {
  if (connection.rfind("postgresql://", 0) == 0 || connection.rfind("postgres://", 0) == 0)
    return std::make_unique<PostgresCredentials>(connection);
  // Text without a known prefix is taken as a file name. With no name left, the default file is
  // opened in the working directory.
  const std::string file = connection.rfind("sqlite:", 0) == 0 ? connection.substr(7) : connection;
  return std::make_unique<SqliteCredentials>(file.empty() ? "ropewick-service.sqlite" : file);
}

}  // namespace svc
