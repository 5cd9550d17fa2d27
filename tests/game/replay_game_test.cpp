// A run is played again exactly from its record alone: the real game,
// headless, plays runs (after different things on the menu, and one left
// from the pause window), and a fresh
// process with nothing but the record (the "replay" setting) ends each at
// the same step with the same score. Records it cannot play are refused
// with the reason, and the game starts on its menu.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets.h"
#include "support/golden_runs.h"
#include "support/run_game.h"

namespace rw::test {
namespace {

constexpr const char* kMenuGo = "400 290";
constexpr const char* kMenuHigh = "260 380";
constexpr const char* kHighMenu = "260 330";
constexpr const char* kPauseButton = "30 28";
constexpr const char* kPauseMenu = "585 310";

AssetNode Play(const TempDir& dir, const std::string& name,
               const std::vector<std::pair<double, std::string>>& taps, int frames,
               const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args{"--headless",
                                "--frames",
                                std::to_string(frames),
                                "--data-dir",
                                dir.path + "/" + name,
                                "--input",
                                dir.Write(name + ".txt", TapScript(taps)),
                                "--report"};
  args.insert(args.end(), extra.begin(), extra.end());
  const GameRun run = RunGame(args);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
  return ParseAsset("report", run.out);
}

TEST(ReplayGameTest, ARunPlaysAgainFromItsRecordAloneToTheSameStepAndScore) {
  TempDir dir;
  const struct {
    const char* name;
    std::vector<std::pair<double, std::string>> taps;
  } runs[] = {
      {"no shots", {{0.5, kMenuGo}}},
      {"shots", {{0.5, kMenuGo}, {1.5, "600 100"}, {2.2, "700 80"}, {3.0, "700 60"}}},
      // The idle figure swung and another page came and went first.
      {"after the menu",
       {{0.3, "700 120"},
        {0.8, "650 90"},
        {1.2, kMenuHigh},
        {2.6, kHighMenu},
        {4.0, kMenuGo},
        {5.1, "620 90"},
        {5.9, "720 70"},
        {6.6, "700 60"}}},
      // Left from the pause window's Menu while the figure still swings.
      {"menu left", {{0.5, kMenuGo}, {1.5, "600 100"}, {2.5, kPauseButton}, {3.2, kPauseMenu}}},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.name);
    const AssetNode played = Play(dir, std::string("p") + r.name[0], r.taps, 20 * 60);
    ASSERT_EQ(played["page"].AsString(), r.name[0] == 'm' ? "MenuPage" : "OverPage");
    const std::string record = played["last_run"].AsString();
    ASSERT_EQ(record.rfind("rwrun1 ", 0), 0u) << record;
    const AssetNode again =
        Play(dir, std::string("r") + r.name[0], {}, 20 * 60,
             {"--setting", "replay=" + dir.Write(std::string("rec") + r.name[0], record)});
    EXPECT_EQ(again["page"].AsString(), "OverPage");
    EXPECT_EQ(again["last_score"].AsFloat(), played["last_score"].AsFloat());
    EXPECT_EQ(again["last_run"].AsString(), record);  // same steps, shots and score
  }
}

// Recorded runs end where they ended when they were played: the same score
// and the same end state (support/golden_runs.h).
TEST(ReplayGameTest, RecordedRunsEndInTheirGoldenState) {
  TempDir dir;
  for (const GoldenRun& r : kGoldenRuns) {
    SCOPED_TRACE(r.file);
    const std::string file = std::string(ROPEWICK_SOURCE_DIR) + "/tests/game/runs/" + r.file;
    const AssetNode report =
        Play(dir, std::string("g") + r.file, {}, 5 * 3600 + 1200, {"--setting", "replay=" + file});
    EXPECT_EQ(report["last_score"].AsFloat(), r.score);
    EXPECT_EQ(report["end_state"].AsString(), r.end_state);
  }
}

TEST(ReplayGameTest, ARecordThatCannotBePlayedIsRefusedWithTheReason) {
  TempDir dir;
  const std::string start = "0123456789abcdef 0123456789abcdef ";
  const struct {
    std::string record;
    const char* why;
  } cases[] = {
      {"rwrun2 " + start + "100 50", "version 2, this game plays version 1"},
      {"rwrun1 " + start + "100", "malformed"},
      {"rwrun1 " + start + "100 50 7:43c80000:43910000 5:43c80000:43910000", "out of order"},
      {"rwrun1 " + start + "100 50 101:43c80000:43910000", "malformed"},
      {"rwrun1 " + start + "100 50 7:7fc00000:43910000", "malformed"},  // not a number
      {"rwrun1 " + start + "100 50" + std::string(70000, ' '), "longer than"},
      {"hello", "not a run record"},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record.substr(0, 80));
    const AssetNode report =
        Play(dir, "bad" + std::to_string(i), {}, 30,
             {"--setting", "replay=" + dir.Write("bad" + std::to_string(i), c.record)});
    ++i;
    EXPECT_EQ(report["page"].AsString(), "MenuPage");
    EXPECT_NE(report["replay_refused"].AsString().find(c.why), std::string::npos)
        << report["replay_refused"].AsString();
  }
}

}  // namespace
}  // namespace rw::test
