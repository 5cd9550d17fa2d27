// The real game, headless, against the real service on 127.0.0.1: an
// install gets a credential at its first contact and signs its requests;
// a run's new best is posted when the run ends, so the Rank window opened
// right after it shows the score with the player's place; a second
// install on the same device (its preferences lost) gets an id of its own.

#if defined(ROPEWICK_HAS_SERVICE)

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <httplib.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "bridge/request_signing.h"
#include "platform/assets.h"
#include "platform/desktop/prefs_sqlite.h"
#include "platform/device_id.h"
#include "platform/sha256.h"
#include "support/run_game.h"
#include "support/service_process.h"

namespace rw::test {
namespace {

constexpr const char* kMenuGo = "400 290";
constexpr const char* kMenuRank = "540 380";
constexpr const char* kOverRank = "400 380";

class TrustGameTest : public ::testing::Test {
 protected:
  TrustGameTest()
      : service(dir.path,
                {"--config", dir.Write("service.conf", "welcome_gems = 5\nscore_ceiling = 5000\n"),
                 "--database", "sqlite:service.sqlite"}) {}

  std::vector<std::string> WindowLines(const std::string& install, int frames,
                                       const std::vector<std::pair<double, std::string>>& taps,
                                       AssetNode* report_out = nullptr,
                                       const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{"--headless",
                                  "--frames",
                                  std::to_string(frames),
                                  "--data-dir",
                                  dir.path + "/" + install,
                                  "--input",
                                  dir.Write(install + ".txt", TapScript(taps)),
                                  "--report",
                                  "--setting",
                                  "sync_host=http://127.0.0.1",
                                  "--pref-string",
                                  "ProxyPort=" + std::to_string(service.port())};
    args.insert(args.end(), extra.begin(), extra.end());
    const GameRun run = RunGame(args);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
    const AssetNode report = ParseAsset("report", run.out);
    if (report_out) *report_out = report;
    std::vector<std::string> lines;
    if (report["host_window"].IsNull()) return lines;
    const AssetNode l = report["host_window"].RequireArray("lines");
    for (std::size_t i = 0; i < l.size(); ++i) lines.push_back(l.at(i).AsString());
    return lines;
  }
  std::unique_ptr<SqlitePrefs> Prefs(const std::string& install) const {
    return SqlitePrefs::Open(dir.path + "/" + install + "/prefs.sqlite");
  }
  static std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "|";
    return all;
  }

  TempDir dir;
  svc::test::ServiceProcess service;
};

TEST_F(TrustGameTest, ARunsNewBestIsOnTheBoardRightAfterTheRunWithThePlayersPlace) {
  ASSERT_TRUE(service.listening()) << service.Log();
  // Go, no taps: the figure is lost well before 11 s; Rank on the game-over page.
  AssetNode report;
  const auto lines = WindowLines("a", 12 * 60, {{0.5, kMenuGo}, {11.0, kOverRank}}, &report);
  ASSERT_EQ(report["page"].AsString(), "OverPage");
  const int best = report.Int("high_score", 0);
  ASSERT_GT(best, 0);
  SCOPED_TRACE(Joined(lines));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Leaderboard");
  EXPECT_EQ(lines[1], "1.");
  EXPECT_EQ(lines[3], std::to_string(best));
  // The install's generated name: two words and a number.
  const std::string name = Prefs("a")->GetString("PlayerName").value_or("");
  EXPECT_EQ(lines[2], name);
  EXPECT_EQ(std::count(name.begin(), name.end(), ' '), 2) << name;
  EXPECT_NE(Joined(lines).find("You: #1|" + std::to_string(best) + "|"), std::string::npos);

  // The install holds a credential and has signed its requests with it.
  auto prefs = Prefs("a");
  const std::string secret = prefs->GetString("ServiceSecret").value_or("");
  EXPECT_EQ(secret.size(), 64u);
  EXPECT_GE(prefs->GetInt("ServiceCounter").value_or(0), 2);  // the post and the board
  EXPECT_EQ(service.Log().find(secret), std::string::npos);
  EXPECT_TRUE(service.ErrorLines().empty()) << service.Log();
}

TEST_F(TrustGameTest, ASecondInstallOnTheSameDeviceGetsAnIdOfItsOwnAndSeesTheFirstsScore) {
  ASSERT_TRUE(service.listening()) << service.Log();
  AssetNode report;
  WindowLines("a", 12 * 60, {{0.5, kMenuGo}}, &report);
  const int best = report.Int("high_score", 0);
  ASSERT_GT(best, 0);
  // The same machine, a fresh data folder: the device id is taken by "a".
  const auto lines = WindowLines("b", 120, {{1.0, kMenuRank}});
  SCOPED_TRACE(Joined(lines));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Leaderboard");
  EXPECT_EQ(lines[3], std::to_string(best));
  EXPECT_NE(Joined(lines).find("Play a run to get on the board"), std::string::npos);
  auto b = Prefs("b");
  EXPECT_EQ(b->GetString("ServiceInstallId").value_or("").size(), 32u);
  EXPECT_EQ(b->GetString("ServiceSecret").value_or("").size(), 64u);
  EXPECT_NE(b->GetString("ServiceSecret"), Prefs("a")->GetString("ServiceSecret"));
  EXPECT_TRUE(service.ErrorLines().empty()) << service.Log();
}

TEST_F(TrustGameTest, AScoreTheServiceRefusesStaysOnTheDeviceAndTheWindowSaysSo) {
  ASSERT_TRUE(service.listening()) << service.Log();
  WindowLines("a", 60, {});  // first contact: a credential
  // The stored secret is not the service's any more: its posts are forged.
  AssetNode report;
  const auto lines = WindowLines("a", 12 * 60, {{0.5, kMenuGo}, {11.0, kOverRank}}, &report,
                                 {"--pref-string", "ServiceSecret=" + std::string(64, 'a')});
  SCOPED_TRACE(Joined(lines));
  const int best = report.Int("high_score", 0);
  ASSERT_GT(best, 0);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Your best scores");
  EXPECT_NE(Joined(lines).find("|" + std::to_string(best) + "|"), std::string::npos);
  EXPECT_NE(Joined(lines).find("Kept on this device: the service refused the score"),
            std::string::npos);
  EXPECT_EQ(Prefs("a")->GetInt("HIGHSCORES_0").value_or(0), best);
  // Nothing of it reached the board.
  EXPECT_EQ(WindowLines("b", 120, {{1.0, kMenuRank}})[1], "No scores yet: be the first!");
  EXPECT_TRUE(service.ErrorLines().empty()) << service.Log();
}

TEST_F(TrustGameTest, TheTopRunAndThePlayersBestAreWatchedFromTheRankWindow) {
  ASSERT_TRUE(service.listening()) << service.Log();
  AssetNode report;
  WindowLines("a", 20 * 60, {{0.5, kMenuGo}, {1.5, "600 100"}, {2.2, "700 80"}, {3.0, "700 60"}},
              &report);
  const int best = report.Int("high_score", 0);
  ASSERT_GT(best, 0);
  constexpr const char* kWatchTop = "240 392";
  constexpr const char* kWatchOwn = "540 392";
  // Another install watches the top run to its end: back on the menu,
  // the run's score seen, nothing of it its own.
  AssetNode watched;
  const auto lines = WindowLines("b", 20 * 60, {{1.0, kMenuRank}, {2.0, kWatchTop}}, &watched);
  EXPECT_EQ(watched["page"].AsString(), "MenuPage");
  EXPECT_EQ(watched.Int("last_score", 0), best);
  EXPECT_EQ(watched.Int("high_score", -1), 0);
  // The player watches its own best and stops it with a tap.
  AssetNode during;
  WindowLines("a", 5 * 60, {{1.0, kMenuRank}, {2.0, kWatchOwn}}, &during);
  EXPECT_EQ(during["page"].AsString(), "MainPage");
  EXPECT_GT(during.Int("score", 0), 0);
  AssetNode stopped;
  WindowLines("a", 6 * 60, {{1.0, kMenuRank}, {2.0, kWatchOwn}, {4.0, "400 240"}}, &stopped);
  EXPECT_EQ(stopped["page"].AsString(), "MenuPage");
  EXPECT_EQ(stopped.Int("high_score", 0), best);
  EXPECT_TRUE(service.ErrorLines().empty()) << service.Log();
}

// A score post of install `install` as the game signs it (its secret and
// next counter from its preferences), with a run record.
FormFields SignedScorePost(SqlitePrefs& prefs, int score, const std::string& record) {
  const int count = prefs.GetInt("ServiceCounter").value_or(0) + 1;
  prefs.SetInt("ServiceCounter", count);
  FormFields f = {{"synctype", "updatedata"},
                  {"appId", "25"},
                  {"phoneType", "android"},
                  {"phoneId", DeviceUniqueIdentifier(&prefs)},
                  {"gems", "0"},
                  {"score", std::to_string(score)},
                  {"lStarString", "1"},
                  {"lScoreString", "1"},
                  {"Ratio", "800x480"},
                  {"run", record},
                  {"sigVer", "1"},
                  {"sigCount", std::to_string(count)}};
  const auto mac = HmacSha256(prefs.GetString("ServiceSecret").value_or(""), SignedText("/", f));
  f.push_back({"sig", ToHex(mac.data(), mac.size())});
  return f;
}

TEST_F(TrustGameTest, ANewBestCountsOnlyWhenItsRunPlaysAgainToThatScore) {
  ASSERT_TRUE(service.listening()) << service.Log();
  AssetNode report;
  WindowLines("a", 20 * 60, {{0.5, kMenuGo}, {1.5, "600 100"}, {2.2, "700 80"}, {3.0, "700 60"}},
              &report);
  const int best = report.Int("high_score", 0);
  const std::string record = Prefs("a")->GetString("BestRun").value_or("");
  ASSERT_GT(best, 0);
  ASSERT_NE(record.find(" " + std::to_string(best) + " "), std::string::npos) << record;

  // The record's parts: tag, two states, steps, score, shots.
  const std::size_t score_at = record.find(' ', record.find(' ', record.find(' ', 7) + 1) + 1);
  const std::string head = record.substr(0, score_at);  // up to the steps
  const std::string shots = record.substr(record.find(' ', score_at + 1));
  auto with = [&](int score) { return head + " " + std::to_string(score) + shots; };
  const struct {
    const char* what;
    int score;
    std::string record;
    const char* reason;
  } forged[] = {
      {"a higher score, the same shots", best + 100, with(best + 100), "another step or score"},
      {"the shots left out", best + 1, head + " " + std::to_string(best + 1),
       "another step or score"},
      {"over the ceiling", 6000, "rwrun1 0 0 9000 6000", "above the ceiling"},
      {"too short for its score", 900, "rwrun1 0 0 10 900", "too short"},
      {"another simulation version", best + 1, "rwrun9" + with(best + 1).substr(6), "version 9"},
      {"malformed", best + 1, "rwrun1 " + std::to_string(best + 1), "malformed"},
      {"a record of another score", best + 1, record, "a score of"},
  };
  auto client = service.Client();
  auto prefs = Prefs("a");
  for (const auto& f : forged) {
    SCOPED_TRACE(f.what);
    auto r = client->Post("/", EncodeForm(SignedScorePost(*prefs, f.score, f.record)),
                          "application/x-www-form-urlencoded");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 422) << r->body;
    EXPECT_NE(r->body.find(f.reason), std::string::npos) << r->body;
  }
  const std::string too_long = with(best + 1) + std::string(70000, ' ');
  auto big = client->Post("/", EncodeForm(SignedScorePost(*prefs, best + 1, too_long)),
                          "application/x-www-form-urlencoded");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->status, 413);

  // The board still holds the played run only, verified.
  const auto board = nlohmann::json::parse(client->Get("/leaderboard")->body);
  ASSERT_EQ(board["top"].size(), 1u);
  EXPECT_EQ(board["top"][0]["score"], best);
  EXPECT_EQ(board["top"][0]["verified"], true);
  // The operator sees the replays: the played run's and the three forged
  // runs that got as far as a replay (two replayed to another end, one of
  // another version refused by the record's reader), none waiting.
  const std::string metrics = client->Get("/metrics")->body;
  auto figure = [&](const std::string& name) {
    const std::size_t at = metrics.find("\n" + name + " ");
    return at == std::string::npos ? -1.0 : std::stod(metrics.substr(at + name.size() + 2));
  };
  EXPECT_GE(figure("ropewick_replays_total"), 4) << metrics;
  EXPECT_EQ(figure("ropewick_replays_refused_total"), 3) << metrics;
  EXPECT_GT(figure("ropewick_replay_seconds_total"), 0) << metrics;
  EXPECT_EQ(figure("ropewick_replays_waiting"), 0) << metrics;
  // Each refused run is kept for the operator, with its reason.
  client.reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path + "/service.sqlite").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT COUNT(*), COUNT(DISTINCT reason) FROM refused_runs", -1, &s,
                     nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), 7);
  EXPECT_GE(sqlite3_column_int(s, 1), 6);
  sqlite3_finalize(s);
  sqlite3_close(db);
  EXPECT_TRUE(service.ErrorLines().empty()) << service.Log();
}

}  // namespace
}  // namespace rw::test

#endif
