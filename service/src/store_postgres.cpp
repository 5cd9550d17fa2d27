// PostgreSQL through libpq, over its wire protocol: parameterised
// statements, ON CONFLICT, plain types; serialisation failures (SQLSTATE
// 40001) are retried. Several instances may share the database. Each
// keeps the ranks in memory (rank_index.h): loaded at start, raised after
// its own commits, and following the others through the channel
// `ropewick_board`: every commit that changes the board announces its
// rows with pg_notify in the same transaction, and each instance's
// listener applies them (see kChannel's messages below).

#include <libpq-fe.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <istream>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

#include "rank_index.h"

#include "log.h"
#include "schema.h"
#include "store.h"

namespace svc {
namespace {

class Result {
 public:
  explicit Result(PGresult* r) : r_(r) {}
  ~Result() { PQclear(r_); }
  Result(Result&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  Result& operator=(Result&&) = delete;
  PGresult* get() const { return r_; }
  int rows() const { return PQntuples(r_); }
  std::string text(int row, int col) const { return PQgetvalue(r_, row, col); }
  long long integer(int row, int col) const { return std::stoll(PQgetvalue(r_, row, col)); }

 private:
  PGresult* r_;
};

class Conn {
 public:
  explicit Conn(const std::string& uri) : c_(PQconnectdb(uri.c_str())) {
    if (PQstatus(c_) != CONNECTION_OK) {
      const std::string why = PQerrorMessage(c_);
      PQfinish(c_);
      c_ = nullptr;
      throw StoreError("postgresql: " + Trimmed(why));
    }
    // Notices ("already exists, skipping") are not the operator's business.
    PQsetNoticeProcessor(
        c_, [](void*, const char*) {}, nullptr);
  }
  ~Conn() { PQfinish(c_); }
  PGconn* raw() const { return c_; }
  Conn(const Conn&) = delete;
  Conn& operator=(const Conn&) = delete;

  // Runs a statement; `params` travel as text, never inside the SQL.
  // Never reconnects: a statement of a transaction must not land in a
  // fresh session (a COMMIT there would answer success for nothing).
  Result Run(const std::string& sql, const std::vector<std::string>& params = {}) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) values.push_back(p.c_str());
    Result r(PQexecParams(c_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                          nullptr, nullptr, 0));
    const auto status = PQresultStatus(r.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
      throw PgError(Trimmed(PQerrorMessage(c_)), state ? state : "");
    }
    return r;
  }

  struct PgError : StoreError {
    PgError(const std::string& what, std::string s)
        : StoreError("postgresql: " + what), sqlstate(std::move(s)) {}
    std::string sqlstate;
  };

  // A connection lost since the last statement (server restart, fail-over)
  // is opened again once; called only between transactions.
  void Ready() {
    if (PQstatus(c_) == CONNECTION_OK) return;
    PQreset(c_);
    if (PQstatus(c_) != CONNECTION_OK)
      throw StoreError("postgresql: " + Trimmed(PQerrorMessage(c_)));
  }

 private:
  static std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
  }
  PGconn* c_;
};

// The board's channel. Messages: "r HASH BEST BEST_AT" (a best raised),
// "d HASH" (off the board: banned, score removed), "reload" (read the
// whole board again: a reset, an import, an edit by hand).
constexpr const char* kChannel = "ropewick_board";

std::string Notify(const std::string& message_sql) {
  return std::string("SELECT pg_notify('") + kChannel + "', " + message_sql + ")";
}

class PostgresStore final : public Store {
 public:
  PostgresStore(const std::string& uri, StoreRole role) : uri_(uri), writer_(uri) {
    Migrate();
    if (role != StoreRole::kService) return;
    listener_conn_ = std::make_unique<Conn>(uri_);
    Listen(*listener_conn_);
    listener_ = std::thread([this] { Follow(); });
  }

  ~PostgresStore() override {
    stopping_ = true;
    if (listener_.joinable()) listener_.join();
  }

  void Write(WriteBatch& batch) override {
    const std::vector<ScorePost> scores = MergeScores(batch.scores);
    for (int attempt = 1;; ++attempt) {
      try {
        std::vector<RankIndex::Row> raised;
        WriteOnce(batch, scores, raised);
        ranks_.Raise(raised);
        return;
      } catch (const Conn::PgError& e) {
        Rollback();
        if (e.sqlstate != "40001" || attempt == 3) throw;
      } catch (...) {
        Rollback();
        throw;
      }
    }
  }

  Board ReadTop(int top) override { return ranks_.Top(top); }

  std::optional<BoardEntry> ReadPlayer(const std::string& id_hash) override {
    auto e = ranks_.Find(id_hash);
    if (e) e->you = true;
    return e;
  }

  std::string Describe() const override { return "postgresql"; }

  std::int64_t RankIndexSize() const override { return ranks_.Size(); }

  // The board is answered from memory: ready when the database answers a
  // statement and this instance follows the others' commits.
  void Check() override {
    if (following_failed_) throw StoreError("postgresql: not following the board's changes");
    std::lock_guard lock(check_mutex_);
    try {
      if (!check_) check_ = std::make_unique<Conn>(uri_);
      check_->Run("SELECT 1");
    } catch (const StoreError&) {
      check_.reset();
      throw;
    }
  }

  std::string IdSalt() override {
    writer_.Ready();
    const std::string fresh = RandomSalt();
    // The first instance to get here wins; the others read its salt.
    writer_.Run(
        "INSERT INTO settings (name, value) VALUES ('id_salt', $1) ON CONFLICT (name) DO NOTHING",
        {fresh});
    return writer_.Run("SELECT value FROM settings WHERE name = 'id_salt'").text(0, 0);
  }

  bool SetBanned(const std::string& id_hash, bool banned) override {
    return Edit(banned ? "UPDATE installs SET banned = 1 WHERE id_hash = $1"
                       : "UPDATE installs SET banned = 0 WHERE id_hash = $1",
                id_hash,
                banned ? Notify("'d ' || $1::TEXT")
                       : Notify("'r ' || id_hash || ' ' || best || ' ' || best_at") +
                             " FROM installs WHERE id_hash = $1");
  }
  bool RemoveScore(const std::string& id_hash) override {
    return Edit("UPDATE installs SET best = 0, best_at = 0 WHERE id_hash = $1", id_hash,
                Notify("'d ' || $1::TEXT"));
  }
  void ResetBoard() override {
    Transaction([&] {
      writer_.Run("UPDATE installs SET best = 0, best_at = 0 WHERE best > 0");
      writer_.Run(Notify("'reload'"));
    });
  }

  long Export(std::ostream& out) override {
    writer_.Ready();
    out << kCsvHeader << "\n";
    long n = 0;
    // COPY streams: a million rows never sit in memory at once.
    CopyOut(writer_, std::string("COPY (SELECT ") + schema::kColumns + " FROM installs) TO STDOUT",
            [&](const std::vector<std::string>& f) {
              InstallRow r;
              r.id_hash = f[0];
              r.platform = f[1];
              r.ratio = f[2];
              std::int64_t* numbers[] = {&r.gems,       &r.best,      &r.best_at,
                                         &r.first_seen, &r.last_seen, &r.banned};
              for (int i = 0; i < 6; ++i) *numbers[i] = std::stoll(f[static_cast<size_t>(3 + i)]);
              out << CsvLine(r);
              ++n;
            });
    return n;
  }

  long Import(std::istream& in) override {
    long n = 0;
    Transaction([&] {
      writer_.Run("CREATE TEMPORARY TABLE import (LIKE installs) ON COMMIT DROP");
      Result started(
          PQexec(writer_.raw(),
                 (std::string("COPY import (") + schema::kColumns + ") FROM STDIN").c_str()));
      if (PQresultStatus(started.get()) != PGRES_COPY_IN)
        throw StoreError("postgresql: " + std::string(PQerrorMessage(writer_.raw())));
      std::string chunk;
      long line = 0;
      InstallRow r;
      bool read_all = false;
      try {
        while (ReadCsvRow(in, line, r)) {
          chunk += r.id_hash + '\t' + CopyText(r.platform) + '\t' + CopyText(r.ratio) + '\t' +
                   std::to_string(r.gems) + '\t' + std::to_string(r.best) + '\t' +
                   std::to_string(r.best_at) + '\t' + std::to_string(r.first_seen) + '\t' +
                   std::to_string(r.last_seen) + '\t' + std::to_string(r.banned) + '\n';
          ++n;
          if (chunk.size() > (1 << 16)) {
            PQputCopyData(writer_.raw(), chunk.data(), static_cast<int>(chunk.size()));
            chunk.clear();
          }
        }
        read_all = true;
      } catch (const StoreError&) {
        PQputCopyEnd(writer_.raw(), "bad input");
        Result(PQgetResult(writer_.raw()));
        throw;
      }
      if (read_all && !chunk.empty())
        PQputCopyData(writer_.raw(), chunk.data(), static_cast<int>(chunk.size()));
      PQputCopyEnd(writer_.raw(), nullptr);
      Result done(PQgetResult(writer_.raw()));
      if (PQresultStatus(done.get()) != PGRES_COMMAND_OK)
        throw StoreError("postgresql: " + std::string(PQerrorMessage(writer_.raw())));
      while (PGresult* rest = PQgetResult(writer_.raw())) PQclear(rest);
      std::string set;
      for (const char* c :
           {"platform", "ratio", "gems", "best", "best_at", "first_seen", "last_seen", "banned"})
        set += std::string(set.empty() ? "" : ", ") + c + " = excluded." + c;
      writer_.Run(std::string("INSERT INTO installs (") + schema::kColumns + ") SELECT " +
                  schema::kColumns + " FROM import ON CONFLICT (id_hash) DO UPDATE SET " + set);
      writer_.Run(Notify("'reload'"));
    });
    return n;
  }

  void Backup(const std::string&) override {
    throw StoreError(
        "the PostgreSQL store is backed up with pg_dump (docs/SERVICE.md, \"Backups\")");
  }

  void AnnounceEdit() override {
    writer_.Ready();
    writer_.Run(Notify("'reload'"));
  }

 private:
  // COPY's text format: backslash, tab and line ends escaped.
  static std::string CopyText(const std::string& s) {
    std::string out;
    for (char c : s) {
      if (c == '\\')
        out += "\\\\";
      else if (c == '\t')
        out += "\\t";
      else if (c == '\n')
        out += "\\n";
      else if (c == '\r')
        out += "\\r";
      else
        out += c;
    }
    return out;
  }
  static std::string FromCopyText(const char* p, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
      if (p[i] != '\\' || i + 1 == n) {
        out += p[i];
        continue;
      }
      const char e = p[++i];
      out += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
    }
    return out;
  }

  // Runs a COPY ... TO STDOUT and hands each row's fields to `row`.
  template <class Row>
  static void CopyOut(Conn& c, const std::string& sql, Row row) {
    Result started(PQexec(c.raw(), sql.c_str()));
    if (PQresultStatus(started.get()) != PGRES_COPY_OUT)
      throw StoreError("postgresql: " + std::string(PQerrorMessage(c.raw())));
    std::vector<std::string> fields;
    for (;;) {
      char* data = nullptr;
      const int n = PQgetCopyData(c.raw(), &data, 0);
      if (n < 0) break;
      fields.clear();
      const char* p = data;
      const char* end = data + n;
      if (end > p && end[-1] == '\n') --end;
      while (p <= end) {
        const char* tab =
            static_cast<const char*>(std::memchr(p, '\t', static_cast<size_t>(end - p)));
        const char* stop = tab ? tab : end;
        fields.push_back(FromCopyText(p, static_cast<std::size_t>(stop - p)));
        p = stop + 1;
      }
      PQfreemem(data);
      row(fields);
    }
    Result done(PQgetResult(c.raw()));
    if (PQresultStatus(done.get()) != PGRES_COMMAND_OK)
      throw StoreError("postgresql: " + std::string(PQerrorMessage(c.raw())));
    while (PGresult* rest = PQgetResult(c.raw())) PQclear(rest);
  }

  template <class Work>
  void Transaction(Work work) {
    writer_.Ready();
    writer_.Run("BEGIN");
    try {
      work();
      writer_.Run("COMMIT");
    } catch (...) {
      Rollback();
      throw;
    }
  }

  bool Edit(const std::string& sql, const std::string& id_hash, const std::string& notify) {
    bool found = false;
    Transaction([&] {
      found = std::strcmp(PQcmdTuples(writer_.Run(sql, {id_hash}).get()), "0") != 0;
      if (found) writer_.Run(notify, {id_hash});
    });
    return found;
  }

  void Migrate() {
    // Instances starting together may race to create the table.
    for (int attempt = 1;; ++attempt) {
      try {
        writer_.Run(schema::kVersionTable);
        break;
      } catch (const Conn::PgError& e) {
        if (e.sqlstate != "23505" || attempt == 3) throw;
      }
    }
    Transaction([&] {
      // One instance migrates; the others starting at the same time wait here.
      writer_.Run("LOCK TABLE schema_version IN EXCLUSIVE MODE");
      Result got = writer_.Run("SELECT version FROM schema_version");
      const int version = got.rows() > 0 ? static_cast<int>(got.integer(0, 0)) : 0;
      if (version > schema::kVersion)
        throw StoreError("the store's schema is version " + std::to_string(version) +
                         ", newer than this program's " + std::to_string(schema::kVersion) +
                         ": run the newer ropewick-service");
      for (int v = version; v < schema::kVersion; ++v) {
        const schema::Migration& m = schema::kMigrations[v];
        for (std::size_t i = 0; i < m.count; ++i) writer_.Run(m.statements[i]);
      }
      if (version < schema::kVersion)
        writer_.Run(got.rows() > 0 ? "UPDATE schema_version SET version = $1::INTEGER"
                                   : "INSERT INTO schema_version (version) VALUES ($1::INTEGER)",
                    {std::to_string(schema::kVersion)});
    });
  }

  void Listen(Conn& c) {
    c.Run(std::string("LISTEN ") + kChannel);
    LoadRanks(c);
  }

  // The whole board, read after LISTEN: what commits meanwhile arrives as
  // messages afterwards, and applying those again is harmless.
  void LoadRanks(Conn& c) {
    ranks_.BeginReplace();
    std::vector<RankIndex::Row> rows;
    CopyOut(c, std::string("COPY (") + schema::kBoard + ") TO STDOUT",
            [&](const std::vector<std::string>& f) {
              rows.push_back({f[0], std::stoi(f[1]), std::stoll(f[2])});
            });
    ranks_.Replace(rows);
  }

  void Apply(const char* message, Conn& c) {
    std::istringstream in(message);
    std::string kind, hash;
    in >> kind;
    if (kind == "r") {
      RankIndex::Row r;
      in >> r.id_hash >> r.best >> r.best_at;
      if (in) ranks_.Raise(r);
    } else if (kind == "d") {
      in >> hash;
      ranks_.Remove(hash);
    } else if (kind == "reload") {
      LoadRanks(c);
    }
  }

  // The listener: applies the board's messages; when its connection is
  // lost it opens a new one, listens and reads the whole board again
  // (messages sent meanwhile are lost with the connection).
  void Follow() {
    bool failing = false;
    while (!stopping_) {
      try {
        if (!listener_conn_) {
          listener_conn_ = std::make_unique<Conn>(uri_);
          Listen(*listener_conn_);
          if (failing) LogInfo("following the board again");
          failing = false;
          following_failed_ = false;
        }
        Conn& c = *listener_conn_;
        pollfd p{PQsocket(c.raw()), POLLIN, 0};
        if (poll(&p, 1, 200) < 0) continue;
        if (!PQconsumeInput(c.raw()) || PQstatus(c.raw()) != CONNECTION_OK)
          throw StoreError("postgresql: " + std::string(PQerrorMessage(c.raw())));
        while (PGnotify* n = PQnotifies(c.raw())) {
          try {
            // This instance's own rows are in its ranks already.
            if (n->be_pid != writer_pid_) Apply(n->extra, c);
          } catch (...) {
            PQfreemem(n);
            throw;
          }
          PQfreemem(n);
        }
      } catch (const StoreError& e) {
        listener_conn_.reset();
        if (!failing) LogError(std::string("not following the board: ") + e.what());
        failing = true;
        following_failed_ = true;
        for (int i = 0; i < 10 && !stopping_; ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
  }

  void WriteOnce(WriteBatch& batch, const std::vector<ScorePost>& scores,
                 std::vector<RankIndex::Row>& raised) {
    constexpr std::size_t kRowsPerStatement = 1000;
    writer_.Ready();
    writer_pid_ = PQbackendPID(writer_.raw());
    // A batch of score posts only is one statement, a transaction of its
    // own: one round trip instead of three.
    const bool one_statement = batch.registrations.empty() && scores.size() <= kRowsPerStatement;
    if (!one_statement) writer_.Run("BEGIN");
    for (Registration* reg : batch.registrations) Register(*reg);
    // One statement for each 1000 rows; each row appears once (merged).
    for (std::size_t from = 0; from < scores.size(); from += kRowsPerStatement) {
      std::string sql =
          "WITH up AS (INSERT INTO installs (id_hash, platform, ratio, gems, best, best_at,"
          " first_seen, last_seen) VALUES ";
      std::vector<std::string> params;
      const std::size_t to = std::min(scores.size(), from + kRowsPerStatement);
      for (std::size_t i = from; i < to; ++i) {
        const ScorePost& s = scores[i];
        const std::size_t n = params.size();
        if (i > from) sql += ", ";
        sql += "($" + std::to_string(n + 1) + ", $" + std::to_string(n + 2) + ", $" +
               std::to_string(n + 3) + ", $" + std::to_string(n + 4) + "::INTEGER, $" +
               std::to_string(n + 5) + "::INTEGER, $" + std::to_string(n + 6) + "::BIGINT, $" +
               std::to_string(n + 6) + "::BIGINT, $" + std::to_string(n + 6) + "::BIGINT)";
        params.insert(params.end(), {s.id_hash, s.platform, s.ratio, std::to_string(s.gems),
                                     std::to_string(s.score), std::to_string(s.now)});
      }
      // The rows as they now stand, announced to the other instances with
      // the commit (a banned install's row is not updated, so not returned).
      Result r = writer_.Run(
          sql + schema::kUpsertTail +
              " RETURNING id_hash, best, best_at) SELECT id_hash, best, best_at, pg_notify('" +
              kChannel + "', 'r ' || id_hash || ' ' || best || ' ' || best_at) FROM up",
          params);
      for (int i = 0; i < r.rows(); ++i)
        raised.push_back({r.text(i, 0), static_cast<int>(r.integer(i, 1)), r.integer(i, 2)});
    }
    if (!one_statement) writer_.Run("COMMIT");
  }

  void Register(Registration& r) {
    Result found = writer_.Run("SELECT best, gems FROM installs WHERE id_hash = $1", {r.id_hash});
    if (found.rows() > 0) {
      r.known = true;
      r.best = static_cast<int>(found.integer(0, 0));
      r.gems = static_cast<int>(found.integer(0, 1));
      writer_.Run("UPDATE installs SET last_seen = $1::BIGINT WHERE id_hash = $2",
                  {std::to_string(r.now), r.id_hash});
      return;
    }
    // Another instance may register the same install at the same moment:
    // the loser of that race reads the winner's row.
    Result inserted = writer_.Run(
        "INSERT INTO installs (id_hash, platform, ratio, gems, best, best_at, first_seen,"
        " last_seen) VALUES ($1, $2, $3, $4::INTEGER, 0, 0, $5::BIGINT, $5::BIGINT)"
        " ON CONFLICT (id_hash) DO NOTHING RETURNING gems",
        {r.id_hash, r.platform, r.ratio, std::to_string(r.welcome_gems), std::to_string(r.now)});
    if (inserted.rows() > 0) {
      r.gems = r.welcome_gems;
      return;
    }
    Result again = writer_.Run("SELECT best, gems FROM installs WHERE id_hash = $1", {r.id_hash});
    if (again.rows() > 0) {
      r.known = true;
      r.best = static_cast<int>(again.integer(0, 0));
      r.gems = static_cast<int>(again.integer(0, 1));
    }
  }

  void Rollback() {
    try {
      if (PQstatus(writer_.raw()) == CONNECTION_OK) writer_.Run("ROLLBACK");
    } catch (const StoreError&) {
      // A lost connection has no transaction left to roll back.
    }
  }

  std::string uri_;
  Conn writer_;
  RankIndex ranks_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> writer_pid_{0};
  std::atomic<bool> following_failed_{false};
  std::mutex check_mutex_;
  std::unique_ptr<Conn> check_;  // its server process, which signs its messages
  std::unique_ptr<Conn> listener_conn_;
  std::thread listener_;
};

}  // namespace

std::unique_ptr<Store> OpenPostgresStore(const std::string& uri, StoreRole role) {
  return std::make_unique<PostgresStore>(uri, role);
}

}  // namespace svc
