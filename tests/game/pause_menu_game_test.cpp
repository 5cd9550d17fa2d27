// The pause window's Resume, Restart and Menu, and the music and effects
// switches of the pause window and the menu, through the real game: a run
// left from the pause window ends for the best score as a run end does
// (kept when beaten, not lowered otherwise, posted to the host's
// leaderboard) without the game-over page; the switches are remembered in
// the preferences and silence their player, and --mute silences both.

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/run_game.h"

namespace rw::test {
namespace {

// A button's place on the screen from the report.
std::optional<std::string> ButtonAt(const std::string& report, const std::string& name) {
  std::smatch m;
  const std::regex re("\"name\":\"" + name + R"(","x":([-0-9.e]+),"y":([-0-9.e]+))");
  if (!std::regex_search(report, m, re)) return std::nullopt;
  return std::string(m[1]) + " " + std::string(m[2]);
}

// A field of the report's "switches" object.
std::string Switch(const std::string& report, const std::string& name) {
  std::smatch m;
  const std::regex re("\"" + name + R"(":(true|false))");
  const std::string switches = ReportField(report, "switches");
  return std::regex_search(switches, m, re) ? std::string(m[1]) : "";
}

// Into a run from the menu's Play button, paused by the back key at 2 s.
const char* const kPausedRun = "0.5 down 400 290\n0.55 up 400 290\n2.0 back\n";

GameRun RunFor(const TempDir& dir, const std::string& data, const std::string& script, int frames,
               std::vector<std::string> more = {}) {
  std::vector<std::string> args{"--headless", "--frames",   std::to_string(frames), "--input",
                                script,       "--data-dir", dir.path + "/" + data,  "--report"};
  args.insert(args.end(), more.begin(), more.end());
  return RunGame(args);
}

TEST(PauseMenuGame, ResumeRestartAndMenuFromThePauseWindow) {
  TempDir dir;
  const std::string paused_script = dir.Write("paused.txt", kPausedRun);
  const GameRun paused = RunFor(dir, "probe", paused_script, 160);
  ASSERT_EQ(paused.exit_code, 0) << paused.err;
  EXPECT_NE(
      ReportField(paused.out, "pause_window")
          .find(
              R"("buttons":["Black","Restart","Resume","Menu","MusicSwitch","SoundSwitch","VibrateSwitch"])"),
      std::string::npos)
      << paused.out;
  const std::string score_when_paused = ReportField(paused.out, "score");
  ASSERT_NE(score_when_paused, "null");

  struct Case {
    const char* button;
    int stored_best;
    const char* page;      // 3 s after the tap
    bool run_ended;        // the run counted as ended (last_score)
    bool best_is_the_run;  // the stored best became the run's score
  } cases[] = {
      {"Resume", 5, "\"MainPage\"", false, false},
      {"Restart", 5, "\"MainPage\"", true, true},
      {"Restart", 100000, "\"MainPage\"", true, false},
      {"Menu", 5, "\"MenuPage\"", true, true},
  };
  for (const Case& c : cases) {
    const std::string at = std::string(c.button) + ", best " + std::to_string(c.stored_best);
    const auto button = ButtonAt(paused.out, c.button);
    ASSERT_TRUE(button.has_value()) << at << paused.out;
    const std::string script = dir.Write(
        "tap.txt", std::string(kPausedRun) + "3.0 down " + *button + "\n3.05 up " + *button + "\n");
    const std::string data = std::string("data_") + c.button + std::to_string(c.stored_best);
    const GameRun run = RunFor(dir, data, script, 360,
                               {"--pref-int", "HIGHSCORES_0=" + std::to_string(c.stored_best)});
    ASSERT_EQ(run.exit_code, 0) << at << run.err;
    EXPECT_EQ(ReportField(run.out, "page"), c.page) << at;
    EXPECT_EQ(ReportField(run.out, "open_windows"), "0") << at;
    EXPECT_EQ(ReportField(run.out, "last_score"), c.run_ended ? score_when_paused : "null") << at;
    const std::string best = c.best_is_the_run ? score_when_paused : std::to_string(c.stored_best);
    EXPECT_EQ(ReportField(run.out, "high_score"), best) << at;
    // Left runs reach the leaderboard as ended ones do; no game-over page.
    const std::string commands = ReportField(run.out, "host_commands");
    EXPECT_EQ(commands.find("\"" + score_when_paused + "\"") != std::string::npos,
              c.best_is_the_run)
        << at << commands;
    EXPECT_EQ(run.err.find("OverPage"), std::string::npos) << at;
    if (c.run_ended && std::string(c.page) == "\"MainPage\"") {
      EXPECT_NE(ReportField(run.out, "score"), "null") << at << ": a new run is on";
    }
    // The best stays stored for the next start.
    const GameRun next =
        RunGame({"--headless", "--frames", "2", "--data-dir", dir.path + "/" + data, "--report"});
    EXPECT_EQ(ReportField(next.out, "high_score"), best) << at;
  }
}

TEST(PauseMenuGame, SwitchesAreRememberedSilenceTheirPlayerAndMuteSilencesAll) {
  TempDir dir;
  const GameRun paused = RunFor(dir, "probe", dir.Write("paused.txt", kPausedRun), 160);
  const GameRun menu = RunFor(dir, "menu_probe", dir.Write("none.txt", ""), 30);
  struct Case {
    const char* where;  // the pause window's switches, or the menu's
    const GameRun* probe;
    const char* lead;  // the script before the tap
    const char* button;
    const char* off;  // the switch turned off
    const char* on;   // the other one, untouched
  } cases[] = {
      {"pause window", &paused, kPausedRun, "MusicSwitch", "music", "sound"},
      {"pause window", &paused, kPausedRun, "SoundSwitch", "sound", "music"},
      {"menu", &menu, "", "MusicSwitch", "music", "sound"},
      {"menu", &menu, "", "SoundSwitch", "sound", "music"},
  };
  for (const Case& c : cases) {
    const std::string at = std::string(c.where) + ": " + c.button;
    const auto button = ButtonAt(c.probe->out, c.button);
    ASSERT_TRUE(button.has_value()) << at << c.probe->out;
    const std::string data = std::string("data_") + c.where[0] + c.button;
    const GameRun run = RunFor(dir, data,
                               dir.Write("tap.txt", std::string(c.lead) + "3.0 down " + *button +
                                                        "\n3.05 up " + *button + "\n"),
                               240);
    ASSERT_EQ(run.exit_code, 0) << at << run.err;
    EXPECT_EQ(Switch(run.out, c.off), "false") << at;
    EXPECT_EQ(Switch(run.out, std::string(c.off) + "_heard"), "false") << at;
    EXPECT_EQ(Switch(run.out, c.on), "true") << at;
    EXPECT_EQ(Switch(run.out, std::string(c.on) + "_heard"), "true") << at;
    // Remembered: the next start has it off from the first frame; --mute
    // silences both whatever the switches say.
    for (const bool mute : {false, true}) {
      std::vector<std::string> args{"--headless",          "--frames", "2", "--data-dir",
                                    dir.path + "/" + data, "--report"};
      if (mute) args.push_back("--mute");
      const GameRun next = RunGame(args);
      EXPECT_EQ(Switch(next.out, c.off), "false") << at << " next start";
      EXPECT_EQ(Switch(next.out, std::string(c.off) + "_heard"), "false") << at;
      EXPECT_EQ(Switch(next.out, std::string(c.on) + "_heard"), mute ? "false" : "true") << at;
    }
  }
}

TEST(PauseMenuGame, VibrationIsOffOnTheDesktopUntilSwitchedOnThenEachStickAsksTheHost) {
  TempDir dir;
  const GameRun menu = RunFor(dir, "menu_probe", dir.Write("none.txt", ""), 30);
  const auto vibrate = ButtonAt(menu.out, "VibrateSwitch");
  ASSERT_TRUE(vibrate.has_value()) << menu.out;
  EXPECT_EQ(Switch(menu.out, "vibrate"), "false") << "the desktop cannot vibrate: off";
  // Play, then a tap on the first segment's middle anchor: that rope sticks.
  const std::string stick = dir.Write(
      "stick.txt", "0.5 down 400 290\n0.55 up 400 290\n1.6 down 375 200\n1.65 up 375 200\n");
  struct Case {
    const char* what;
    std::vector<std::string> prefs;
    int vibrations;
  } cases[] = {
      {"off", {}, 0},
      {"switched on before", {"--pref-int", "VibrateOn=1"}, 1},
      {"switched off again", {"--pref-int", "VibrateOn=0"}, 0},
  };
  for (const Case& c : cases) {
    const GameRun run = RunFor(dir, std::string("d_") + c.what, stick, 200, c.prefs);
    ASSERT_EQ(run.exit_code, 0) << c.what << run.err;
    const std::string commands = ReportField(run.out, "host_commands");
    int n = 0;
    for (std::size_t at = commands.find("[\"Vibrate\",\"30\"]"); at != std::string::npos;
         at = commands.find("[\"Vibrate\",\"30\"]", at + 1))
      ++n;
    EXPECT_EQ(n, c.vibrations) << c.what << commands;
  }
  // The menu's switch turns it on, for the next start too.
  const GameRun on =
      RunFor(dir, "switched",
             dir.Write("tap.txt", "1.0 down " + *vibrate + "\n1.05 up " + *vibrate + "\n"), 90);
  EXPECT_EQ(Switch(on.out, "vibrate"), "true");
  const GameRun next =
      RunGame({"--headless", "--frames", "2", "--data-dir", dir.path + "/switched", "--report"});
  EXPECT_EQ(Switch(next.out, "vibrate"), "true");
}

}  // namespace
}  // namespace rw::test
