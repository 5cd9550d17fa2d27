// PostgreSQL through libpq, over its wire protocol only: parameterised
// statements, ON CONFLICT, plain types. The engines that speak the same
// protocol take the same statements; their serialisation failures
// (SQLSTATE 40001) are retried.

#include <libpq-fe.h>

#include <string>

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

class PostgresStore final : public Store {
 public:
  PostgresStore(const std::string& uri, int readers) : writer_(uri) {
    for (const char* sql : schema::kCreate) writer_.Run(sql);
    for (int i = 0; i < readers; ++i) readers_.Give(std::make_unique<Conn>(uri));
  }

  void Write(WriteBatch& batch) override {
    const std::vector<ScorePost> scores = MergeScores(batch.scores);
    for (int attempt = 1;; ++attempt) {
      try {
        WriteOnce(batch, scores);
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

  Board ReadTop(int top) override {
    auto c = readers_.Take();
    c->Ready();
    Board b;
    {
      Result total = c->Run(schema::kTotal);
      b.total = total.integer(0, 0);
    }
    Result r = c->Run(std::string(schema::kTop) + "$1", {std::to_string(top)});
    for (int i = 0; i < r.rows(); ++i) {
      BoardEntry e;
      e.id_hash = r.text(i, 0);
      e.score = static_cast<int>(r.integer(i, 1));
      b.top.push_back(std::move(e));
    }
    RankTop(b.top);
    return b;
  }

  std::optional<BoardEntry> ReadPlayer(const std::string& id_hash) override {
    auto c = readers_.Take();
    c->Ready();
    Result r = c->Run(
        "SELECT best, (SELECT COUNT(*) FROM installs AS o WHERE o.best > i.best)"
        " FROM installs AS i WHERE id_hash = $1",
        {id_hash});
    if (r.rows() == 0 || r.integer(0, 0) <= 0) return std::nullopt;
    BoardEntry e;
    e.you = true;
    e.score = static_cast<int>(r.integer(0, 0));
    e.rank = 1 + r.integer(0, 1);
    return e;
  }

  std::string Describe() const override { return "postgresql"; }

 private:
  void WriteOnce(WriteBatch& batch, const std::vector<ScorePost>& scores) {
    constexpr std::size_t kRowsPerStatement = 1000;
    writer_.Ready();
    // A batch of score posts only is one statement, a transaction of its
    // own: one round trip instead of three.
    const bool one_statement = batch.registrations.empty() && scores.size() <= kRowsPerStatement;
    if (!one_statement) writer_.Run("BEGIN");
    for (Registration* reg : batch.registrations) Register(*reg);
    // One statement for each 1000 rows; each row appears once (merged).
    for (std::size_t from = 0; from < scores.size(); from += kRowsPerStatement) {
      std::string sql =
          "INSERT INTO installs (id_hash, platform, ratio, gems, best, best_at, first_seen,"
          " last_seen) VALUES ";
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
      writer_.Run(sql + schema::kUpsertTail, params);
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

  Conn writer_;
  Pool<Conn> readers_;
};

}  // namespace

std::unique_ptr<Store> OpenPostgresStore(const std::string& uri, int readers) {
  return std::make_unique<PostgresStore>(uri, readers);
}

}  // namespace svc
