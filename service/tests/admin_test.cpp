// The operator's side of the store: `ropewick-service admin` edits while
// the service runs (and the running board follows), edits by hand, the
// schema version, the generated id_salt, backups and file modes.

#include <openssl/hmac.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "support/service_test.h"

namespace svc::test {
namespace {

class Admin : public ServiceTest {
 protected:
  Finished Run(std::vector<std::string> words) {
    std::vector<std::string> args{"admin", "--config", config_, "--database", database_};
    args.insert(args.end(), words.begin(), words.end());
    return RunToEnd(dir_.path, args);
  }
  void Done(const std::vector<std::string>& words) {
    const Finished f = Run(words);
    EXPECT_EQ(f.exit_code, 0) << words[0] << ": " << f.err;
  }
  // A statement by hand, as an operator would type it in sqlite3 or psql.
  void Sql(const std::string& statement) {
    if (GetParam() == StoreKind::kSqlite) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open((dir_.path + "/service.sqlite").c_str(), &db), SQLITE_OK);
      sqlite3_busy_timeout(db, 5000);
      char* why = nullptr;
      const int rc = sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &why);
      EXPECT_EQ(rc, SQLITE_OK) << (why ? why : "");
      sqlite3_free(why);
      sqlite3_close(db);
    } else {
      const std::string command = "psql -X -q -v ON_ERROR_STOP=1 -d '" + database_ + "' -c \"" +
                                  statement + "\" >/dev/null 2>&1";
      ASSERT_EQ(std::system(command.c_str()), 0) << statement;
    }
  }
  // The running service's board, asked until `want` holds (other
  // instances and edits reach it within a second).
  Json BoardWhen(const std::string& query, const std::function<bool(const Json&)>& want) {
    Json b;
    for (int i = 0; i < 100; ++i) {
      b = Board(query);
      if (want(b)) return b;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "the board never became as expected: " << b.dump();
    return b;
  }
  static std::vector<int> Scores(const Json& board) {
    std::vector<int> s;
    for (const Json& e : board["top"]) s.push_back(e["score"].get<int>());
    return s;
  }
  // The top is `scores` and, when the query names an install, the reply
  // has its place (a reply may be read across a reload of the board).
  std::function<bool(const Json&)> Shows(std::vector<int> scores, bool player = false) {
    return [scores, player](const Json& b) {
      return Scores(b) == scores && (!player || !b["player"].is_null());
    };
  }
};

TEST_P(Admin, EditsReachTheRunningBoard) {
  Start();
  for (auto [id, score] :
       std::vector<std::pair<std::string, int>>{{"alice", 300}, {"bob", 200}, {"carol", 100}})
    Ok(Post(ScorePost(id, score)));

  Done({"ban", "device:alice"});
  BoardWhen("", Shows({200, 100}));
  // A banned install's posts are answered and change nothing.
  Ok(Post(ScorePost("alice", 999)));
  EXPECT_TRUE(Board("?phoneId=alice")["player"].is_null());
  Done({"unban", "device:alice"});
  EXPECT_EQ(BoardWhen("?phoneId=alice", Shows({300, 200, 100}, true))["player"]["rank"], 1);

  Done({"remove", "device:bob"});
  EXPECT_EQ(BoardWhen("", Shows({300, 100}))["total"], 2);
  EXPECT_TRUE(Board("?phoneId=bob")["player"].is_null());

  const std::string exported = dir_.path + "/board.csv";
  Done({"export", exported});
  struct stat st {};
  ASSERT_EQ(stat(exported.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  Done({"reset"});
  EXPECT_EQ(BoardWhen("", Shows({}))["total"], 0);
  Done({"import", exported});
  BoardWhen("?phoneId=carol", Shows({300, 100}));
  EXPECT_EQ(Board("?phoneId=carol")["player"], Json::parse(R"({"rank":2,"score":100})"));

  // Edits by hand: SQLite's service sees them by itself; on PostgreSQL
  // the operator says so.
  Sql("UPDATE installs SET best = 5000 WHERE best = 100");
  if (GetParam() == StoreKind::kPostgres) Done({"reload"});
  EXPECT_EQ(BoardWhen("?phoneId=carol", Shows({5000, 300}, true))["player"]["rank"], 1);

  // What is refused, with the reason, and changes nothing.
  dir_.Write("bad.csv",
             std::string("id_hash,platform,ratio,gems,best,best_at,first_seen,last_seen,banned\n") +
                 std::string(64, 'a') +
                 ",\"ios\",\"1x1\",0,77,1,1,1,0\nnot-a-hash,\"ios\",\"1x1\",0,1,1,1,1,0\n");
  struct Refusal {
    std::vector<std::string> words;
    int exit_code;
    std::string message;
  };
  const std::vector<Refusal> refusals = {
      {{"ban", "device:nobody"}, 1, "no such install"},
      {{"remove", std::string(64, 'f')}, 1, "no such install"},
      {{"ban", "ABC"}, 2, "INSTALL must be"},
      {{"ban"}, 2, "ban takes one argument"},
      {{"reset", "now"}, 2, "reset takes no argument"},
      {{"frobnicate"}, 2, "unknown command frobnicate"},
      {{"import", dir_.path + "/bad.csv"}, 1, "line 3: id_hash must be"},
      {{"import", dir_.path + "/missing.csv"}, 1, "cannot read"},
  };
  for (const Refusal& r : refusals) {
    const Finished f = Run(r.words);
    EXPECT_EQ(f.exit_code, r.exit_code) << r.words[0] << ": " << f.err;
    EXPECT_NE(f.err.find(r.message), std::string::npos) << f.err;
  }
  EXPECT_EQ(Scores(Board()), (std::vector<int>{5000, 300}));
}

// HMAC-SHA-256 of a device id, as the service hashes it.
std::string Hash(const std::string& salt, const std::string& id) {
  unsigned char mac[32];
  unsigned int len = 0;
  HMAC(EVP_sha256(), salt.data(), static_cast<int>(salt.size()),
       reinterpret_cast<const unsigned char*>(id.data()), id.size(), mac, &len);
  std::string hex;
  char two[3];
  for (unsigned i = 0; i < len; ++i) {
    std::snprintf(two, sizeof two, "%02x", mac[i]);
    hex += two;
  }
  return hex;
}

TEST_P(Admin, TheSchemaIsMigratedAtStartAndANewerOneIsRefused) {
  // A store from before the schema had a version: its rows were hashed
  // with the empty salt, and they keep being found.
  Sql("CREATE TABLE installs (id_hash TEXT PRIMARY KEY, platform TEXT NOT NULL, ratio TEXT NOT "
      "NULL, gems INTEGER NOT NULL, best INTEGER NOT NULL, best_at BIGINT NOT NULL, first_seen "
      "BIGINT NOT NULL, last_seen BIGINT NOT NULL)");
  Sql("INSERT INTO installs VALUES ('" + Hash("", "veteran") +
      "', 'android', '1x1', 3, 77, 1, 1, 1)");
  Start();
  EXPECT_EQ(Board("?phoneId=veteran")["player"], Json::parse(R"({"rank":1,"score":77})"));
  EXPECT_EQ(Ok(Post(FirstContactPost("veteran")))["Gems"], 3);
  client_.reset();
  service_.reset();

  Sql("UPDATE schema_version SET version = 999");
  const Finished f = RunToEnd(dir_.path, {"--port", "0", "--database", database_});
  EXPECT_EQ(f.exit_code, 1);
  EXPECT_NE(f.err.find("schema is version 999, newer than this program's"), std::string::npos)
      << f.err;
  EXPECT_EQ(Run({"export", "-"}).exit_code, 1);
}

TEST_P(Admin, WithoutAConfiguredSaltOneIsMadeOnceAndKept) {
  Start();
  Ok(Post(ScorePost("dana", 40)));
  Start();  // a restart hashes alike
  EXPECT_EQ(Board("?phoneId=dana")["player"]["score"], 40);
  const Finished f = Run({"export", "-"});
  ASSERT_EQ(f.exit_code, 0) << f.err;
  EXPECT_EQ(f.out.find(Hash("", "dana")), std::string::npos) << "hashed without a salt";
  EXPECT_EQ(std::count(f.out.begin(), f.out.end(), '\n'), 2) << f.out;
  // A configured salt stands (its hashes are other ones: dana is new).
  Start("id_salt = pepper\n");
  EXPECT_TRUE(Board("?phoneId=dana")["player"].is_null());
  Ok(Post(ScorePost("dana", 41)));
  EXPECT_NE(Run({"export", "-"}).out.find(Hash("pepper", "dana")), std::string::npos);
}

TEST_P(Admin, TheSqliteStoreIsPrivateAndBacksUpWhileRunning) {
  if (GetParam() == StoreKind::kPostgres) {
    Start();
    const Finished f = Run({"backup", dir_.path + "/copy.sqlite"});
    EXPECT_EQ(f.exit_code, 1);
    EXPECT_NE(f.err.find("pg_dump"), std::string::npos) << f.err;
    return;
  }
  Start();
  Ok(Post(ScorePost("erin", 12)));
  const std::string copy = dir_.path + "/copy.sqlite";
  Done({"backup", copy});
  for (const std::string& file : {dir_.path + "/service.sqlite", dir_.path + "/service.sqlite-wal",
                                  dir_.path + "/service.sqlite-shm", copy}) {
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0) << file;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
  }
  // The copy is a whole store.
  database_ = "sqlite:" + copy;
  Start();
  EXPECT_EQ(Board("?phoneId=erin")["player"]["score"], 12);
}

INSTANTIATE_TEST_SUITE_P(Service, Admin, testing::Values(StoreKind::kSqlite, StoreKind::kPostgres),
                         Name);

}  // namespace
}  // namespace svc::test
