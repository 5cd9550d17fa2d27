// The whole play flow in the real game, headless and driven by input
// scripts: the menu's idle figure, a run from the play button to the
// game-over page, back to the menu, the high-score page and its best score
// in a second process, and the new-record window's rationing.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "support/run_game.h"

namespace rw::test {
namespace {

// Button centres of the page layouts (screen pixels of the 800 x 480 default).
constexpr const char* kMenuGo = "400 290";
constexpr const char* kMenuHigh = "260 380";
constexpr const char* kOverMenu = "260 290";
constexpr const char* kEmpty = "700 200";  // no button there on the menu

struct Tap {
  double at;  // seconds
  const char* where;
};

// An input script of taps (a press and a release 0.05 s later) and its run.
AssetNode RunWithTaps(const TempDir& dir, const std::vector<Tap>& taps, int frames,
                      std::vector<std::string> extra = {}) {
  std::string script;
  for (const Tap& t : taps) {
    script += std::to_string(t.at) + " down " + t.where + "\n";
    script += std::to_string(t.at + 0.05) + " up " + t.where + "\n";
  }
  std::vector<std::string> args{
      "--headless",       "--frames", std::to_string(frames),        "--data-dir",
      dir.path + "/data", "--input",  dir.Write("taps.txt", script), "--report"};
  args.insert(args.end(), extra.begin(), extra.end());
  const GameRun run = RunGame(args);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  return ParseAsset("report", run.out);
}

int Sounds(const AssetNode& report, const char* id) {
  return report["sounds"].Int(id, 0);
}

TEST(PlayFlowTest, MenuFigureFallsInAndFiresOnEachRelease) {
  TempDir dir;
  const AssetNode early = RunWithTaps(dir, {}, 10);
  const AssetNode later = RunWithTaps(dir, {}, 40);
  ASSERT_EQ(early["page"].AsString(), "MenuPage");
  ASSERT_FALSE(early["head"].IsNull());
  ASSERT_FALSE(later["head"].IsNull());
  EXPECT_LT(early["head"].RequireFloat("y"), 0);  // starts above the top edge
  EXPECT_GT(later["head"].RequireFloat("y"), early["head"].RequireFloat("y"));
  // The first step fires at once; then one rope per release.
  EXPECT_EQ(Sounds(early, "4"), 1);
  const AssetNode tapped = RunWithTaps(dir, {{0.2, kEmpty}, {0.4, kEmpty}, {0.6, kEmpty}}, 50);
  EXPECT_EQ(tapped["page"].AsString(), "MenuPage");
  EXPECT_EQ(Sounds(tapped, "4"), 4);
}

TEST(PlayFlowTest, RunEndsOnTheGameOverPageAndTheBestScoreStaysForTheNextProcess) {
  TempDir dir;
  // Menu -> play; the figure is left alone until it is lost (well before 12 s).
  const AssetNode over = RunWithTaps(dir, {{0.5, kMenuGo}}, 12 * 60);
  ASSERT_EQ(over["page"].AsString(), "OverPage");
  ASSERT_FALSE(over["last_score"].IsNull());
  const int score = static_cast<int>(over["last_score"].AsFloat());
  EXPECT_GT(score, 0);
  EXPECT_EQ(over.Int("high_score", -1), score);
  EXPECT_EQ(Sounds(over, "3"), 1);  // game over
  bool submitted = false;
  const AssetNode commands = over.RequireArray("host_commands");
  for (std::size_t i = 0; i < commands.size(); ++i)
    if (commands.at(i).at(1).AsString() == std::to_string(score)) submitted = true;
  EXPECT_TRUE(submitted) << "the score was not handed to the host";

  // The same run, then the game-over page's menu button and the menu's
  // high-score button.
  const AssetNode high =
      RunWithTaps(dir, {{0.5, kMenuGo}, {12, kOverMenu}, {13.5, kMenuHigh}}, 15 * 60);
  EXPECT_EQ(high["page"].AsString(), "HighPage");
  const AssetNode menu = RunWithTaps(dir, {{0.5, kMenuGo}, {12, kOverMenu}}, 13 * 60);
  EXPECT_EQ(menu["page"].AsString(), "MenuPage");

  // A fresh process on the same data folder shows the same best score.
  const AssetNode next = RunWithTaps(dir, {{0.5, kMenuHigh}}, 2 * 60);
  EXPECT_EQ(next["page"].AsString(), "HighPage");
  EXPECT_TRUE(next["last_score"].IsNull());
  EXPECT_EQ(next.Int("high_score", -1), score);
}

TEST(PlayFlowTest, NewRecordWindowAppearsOnceWhenTheStoredBestIsPassed) {
  struct Case {
    std::vector<std::string> prefs;
    int record_sounds;
  } cases[] = {
      {{}, 0},                                     // no stored best: never
      {{"--pref-int", "HIGHSCORES_0=100"}, 1},     // passed once, shown once
      {{"--pref-int", "HIGHSCORES_0=100000"}, 0},  // never reached
  };
  for (const Case& c : cases) {
    TempDir dir;
    const AssetNode over = RunWithTaps(dir, {{0.5, kMenuGo}}, 12 * 60, c.prefs);
    ASSERT_EQ(over["page"].AsString(), "OverPage");
    ASSERT_GT(over["last_score"].AsFloat(), 100);
    EXPECT_EQ(Sounds(over, "1"), c.record_sounds) << (c.prefs.empty() ? "none" : c.prefs[1]);
  }
}

TEST(PlayFlowTest, GameOverPageShowsTheRunsScoreTheBestAndWhetherItWasBeaten) {
  struct Case {
    std::vector<std::string> prefs;
    int stored;  // the best before the run
  } cases[] = {
      {{}, 0},
      {{"--pref-int", "HIGHSCORES_0=100"}, 100},
      {{"--pref-int", "HIGHSCORES_0=100000"}, 100000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    TempDir dir;
    const AssetNode over = RunWithTaps(dir, {{0.5, kMenuGo}}, 12 * 60, c.prefs);
    ASSERT_EQ(over["page"].AsString(), "OverPage");
    const int score = static_cast<int>(over["last_score"].AsFloat());
    ASSERT_GT(score, 100);
    const AssetNode rows = over["digit_rows"];
    EXPECT_EQ(rows.Int("ScoreNum", -1), score);
    EXPECT_EQ(rows.Int("BestNum", -1), std::max(score, c.stored));
    EXPECT_EQ(over.Bool("new_best", !(score > c.stored)), score > c.stored);
  }
  // The mark and the rows are the game-over page's own.
  TempDir dir;
  const AssetNode high =
      RunWithTaps(dir, {{0.5, kMenuHigh}}, 120, {"--pref-int", "HIGHSCORES_0=77"});
  ASSERT_EQ(high["page"].AsString(), "HighPage");
  EXPECT_TRUE(high["new_best"].IsNull());
  EXPECT_EQ(high["digit_rows"].Int("HighNum", -1), 77);
}

TEST(PlayFlowTest, FirstHintShowsUntilTheFirstRopeSticksThenFadesOut) {
  // Play, then at 1.6 s a tap on the first segment's middle anchor: that
  // rope sticks a few steps later (the one fired at the play button's
  // release does not).
  const std::vector<Tap> taps{{0.5, kMenuGo}, {1.6, "375 200"}};
  struct Case {
    int frames;
    std::vector<std::string> prefs;
    float low, high;  // the hint's opacity; low < 0: no hint
  } cases[] = {
      {110, {}, 1, 1},                                  // whole before the rope sticks
      {135, {}, 0.05f, 0.95f},                          // fading
      {200, {}, -1, -1},                                // gone
      {110, {"--pref-int", "HIGHSCORES_0=5"}, -1, -1},  // a player with a best score: never
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    TempDir dir;
    const AssetNode report = RunWithTaps(dir, taps, c.frames, c.prefs);
    ASSERT_EQ(report["page"].AsString(), "MainPage");
    if (c.low < 0) {
      EXPECT_TRUE(report["hint"].IsNull());
    } else {
      ASSERT_FALSE(report["hint"].IsNull());
      EXPECT_GE(report["hint"].AsFloat(), c.low);
      EXPECT_LE(report["hint"].AsFloat(), c.high);
    }
  }
}

TEST(PlayFlowTest, ShareOnTheGameOverPageHandsTheRunsScoreToTheHost) {
  // Play and nothing more: the run ends by itself; then Share, where the
  // game-over page shows it. The stored best is higher: the run's score
  // is what is shared.
  TempDir dir;
  const AssetNode over =
      RunWithTaps(dir, {{0.5, kMenuGo}}, 900, {"--pref-int", "HIGHSCORES_0=50000"});
  ASSERT_EQ(over["page"].AsString(), "OverPage");
  const int score = over["last_score"].AsInt();
  ASSERT_GT(score, 0);
  std::string share;
  for (std::size_t i = 0; i < over["buttons"].size(); ++i)
    if (over["buttons"].at(i)["name"].AsString() == "Share")
      share = std::to_string(over["buttons"].at(i)["x"].AsFloat()) + " " +
              std::to_string(over["buttons"].at(i)["y"].AsFloat());
  ASSERT_FALSE(share.empty()) << "a Share button on the game-over page";
  TempDir again;
  const AssetNode shared = RunWithTaps(again, {{0.5, kMenuGo}, {15.5, share.c_str()}}, 960,
                                       {"--pref-int", "HIGHSCORES_0=50000"});
  const AssetNode commands = shared["host_commands"];
  ASSERT_GT(commands.size(), 0u);
  const AssetNode last = commands.at(commands.size() - 1);
  EXPECT_EQ(last.at(0).AsString(), "Share");
  EXPECT_EQ(last.at(1).AsString(), std::to_string(score));
  EXPECT_EQ(shared["sounds"].Int("2", 0), over["sounds"].Int("2", 0) + 1) << "its click";
}

TEST(PlayFlowTest, TheHintPointsAtABlockAheadAndSaysOnceWhenATapMeetsOnlySky) {
  // Play; taps on the sky straight above (no block there or on the way)
  // at 1.3 s and 4.4 s; the rope fired at the Play button's own release is
  // no tap. The sky message shows for 75 game steps (2.5 s).
  const std::vector<Tap> sky{{0.5, kMenuGo}, {1.3, "200 20"}, {4.4, "200 20"}};
  const std::vector<Tap> block{{0.5, kMenuGo}, {1.3, "375 200"}};
  struct Case {
    const char* what;
    const std::vector<Tap>* taps;
    int frames;
    const char* says;  // "tap", "sky"; nullptr: no hint
  } cases[] = {
      {"before any tap", &sky, 70, "tap"},
      {"just after the sky tap", &sky, 90, "sky"},
      {"75 steps later", &sky, 250, "tap"},
      {"after a second sky tap: said once", &sky, 280, "tap"},
      {"a tap on a block", &block, 85, "tap"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const AssetNode report = RunWithTaps(dir, *c.taps, c.frames);
    ASSERT_EQ(report["page"].AsString(), "MainPage");
    ASSERT_FALSE(report["hint_says"].IsNull()) << "the hint shows";
    EXPECT_EQ(report["hint_says"].AsString(), c.says);
    // The arrow points at something ahead of the head, above the ground,
    // on the screen.
    ASSERT_FALSE(report["hint_arrow"].IsNull());
    const AssetNode arrow = report["hint_arrow"];
    EXPECT_GE(arrow.at(0).AsFloat(), report["head"]["x"].AsFloat() - report["score"].AsFloat());
    EXPECT_LE(arrow.at(0).AsFloat(), 800);
    EXPECT_GT(arrow.at(1).AsFloat(), 0);
    EXPECT_LT(arrow.at(1).AsFloat(), 300);
  }
}

TEST(PlayFlowTest, TheFirstHintWaitsWhileThePauseWindowIsOpen) {
  // Play, the back key pauses at 1.3 s and closes the window at 2.0 s; no
  // rope is fired in between, so the hint is due again after the pause.
  const std::string script = "0.5 down 400 290\n0.55 up 400 290\n1.3 back\n2.0 back\n";
  struct Case {
    int frames;
    int open_windows;
    bool hint;
  } cases[] = {{110, 1, false}, {170, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    TempDir dir;
    const GameRun run =
        RunGame({"--headless", "--frames", std::to_string(c.frames), "--data-dir", dir.path + "/d",
                 "--input", dir.Write("s.txt", script), "--report"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const AssetNode report = ParseAsset("report", run.out);
    ASSERT_EQ(report["page"].AsString(), "MainPage");
    EXPECT_EQ(report.Int("open_windows", -1), c.open_windows);
    EXPECT_EQ(!report["hint"].IsNull(), c.hint);
  }
}

TEST(PlayFlowTest, TheBackKeyPressesThePauseButtonOnlyWhileARunIsOn) {
  struct Case {
    const char* script;
    const char* page;
    int open_windows;
    int clicks;  // button sounds: the play button and the pause button
  } cases[] = {
      {"0.5 back\n", "MenuPage", 0, 0},
      {"0.5 down 400 290\n0.55 up 400 290\n2.0 back\n", "MainPage", 1, 2},
      // A second back closes the pause window, as a tap on it does.
      {"0.5 down 400 290\n0.55 up 400 290\n2.0 back\n2.5 back\n", "MainPage", 0, 2},
      {"0.5 down 400 290\n0.55 up 400 290\n2.0 back\n2.5 down 400 240\n2.55 up 400 240\n",
       "MainPage", 0, 2},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const GameRun run = RunGame({"--headless", "--frames", "200", "--data-dir", dir.path + "/d",
                                 "--input", dir.Write("keys.txt", c.script), "--report"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const AssetNode report = ParseAsset("report", run.out);
    EXPECT_EQ(report["page"].AsString(), c.page) << c.script;
    EXPECT_EQ(report.Int("open_windows", -1), c.open_windows) << c.script;
    EXPECT_EQ(Sounds(report, "2"), c.clicks) << c.script;
  }
}

TEST(PlayFlowTest, LeavingTheGameDuringARunPausesItUntilThePauseWindowIsTapped) {
  // Play at 0.5 s, focus lost at 2 s and back at 3 s; then, in the
  // third case, a tap on the pause window's surface. The last two cases
  // leave and stay away: during the slide into the run, and while the
  // pause window closes after the tap.
  const std::string left = "0.5 down 400 290\n0.55 up 400 290\n2.0 focus 0\n3.0 focus 1\n";
  struct Case {
    const char* name;
    std::string script;
    int frames;
  } cases[] = {
      {"just after the return", left, 200},
      {"long after the return", left, 420},
      {"tapped", left + "4.0 down 400 240\n4.05 up 400 240\n", 420},
      {"menu page", "1.0 focus 0\n2.0 focus 1\n", 200},
      {"on the way in", "0.5 down 400 290\n0.55 up 400 290\n0.6 focus 0\n", 420},
      {"as the window closes", left + "4.0 down 400 240\n4.05 up 400 240\n4.1 focus 0\n", 700},
  };
  std::vector<AssetNode> reports;
  for (const Case& c : cases) {
    TempDir dir;
    const GameRun run =
        RunGame({"--headless", "--frames", std::to_string(c.frames), "--data-dir", dir.path + "/d",
                 "--input", dir.Write("s.txt", c.script), "--report"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    reports.push_back(ParseAsset("report", run.out));
  }
  const AssetNode& soon = reports[0];
  const AssetNode& late = reports[1];
  const AssetNode& tapped = reports[2];
  ASSERT_EQ(soon["page"].AsString(), "MainPage");
  EXPECT_EQ(soon.Int("open_windows", -1), 1);
  EXPECT_EQ(late.Int("open_windows", -1), 1);
  // The game step stood still from the focus loss on.
  EXPECT_EQ(soon.Int("score", -1), late.Int("score", -2));
  EXPECT_EQ(soon["head"].RequireFloat("y"), late["head"].RequireFloat("y"));
  EXPECT_EQ(Sounds(soon, "2"), 1) << "only the play button clicks";
  // A tap on the pause window resumes the run.
  EXPECT_EQ(tapped.Int("open_windows", -1), 0);
  EXPECT_NE(tapped["head"].RequireFloat("y"), late["head"].RequireFloat("y"));
  // No run, nothing to pause.
  EXPECT_EQ(reports[3]["page"].AsString(), "MenuPage");
  EXPECT_EQ(reports[3].Int("open_windows", -1), 0);
  // A run that starts while the player is away starts paused.
  const AssetNode& away = reports[4];
  ASSERT_EQ(away["page"].AsString(), "MainPage");
  EXPECT_EQ(away.Int("open_windows", -1), 1);
  EXPECT_EQ(away.Int("score", -1), 0);
  // Leaving as the pause window closes opens it again.
  const AssetNode& closing = reports[5];
  ASSERT_EQ(closing["page"].AsString(), "MainPage");
  EXPECT_EQ(closing.Int("open_windows", -1), 1);
}

}  // namespace
}  // namespace rw::test
