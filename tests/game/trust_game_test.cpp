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

#include "platform/assets.h"
#include "platform/desktop/prefs_sqlite.h"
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
      : service(dir.path, {"--config", dir.Write("service.conf", "welcome_gems = 5\n"),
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

}  // namespace
}  // namespace rw::test

#endif
