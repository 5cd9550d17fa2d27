// A phone held upright, through the real game (the input script turns the
// screen): the game waits under a picture asking to turn the phone, a run
// in progress opens its pause window, no touch reaches a page meanwhile
// (the menu's Play does not start a run), and turned back the game is
// where it was.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/run_game.h"

namespace rw::test {
namespace {

std::string TurnPicture(const std::string& report) {
  std::smatch m;
  const std::string screen = ReportField(report, "screen");
  return std::regex_search(screen, m, std::regex(R"("turn_phone":(true|false))")) ? m[1].str() : "";
}

TEST(TurnPhoneGame, HeldUprightTheGameWaitsUnderThePictureAndGoesOnWhereItWas) {
  TempDir dir;
  // 480 x 960 upright: the stage is 480 wide, its top at 336; the menu's
  // Play (design 400, 290) is at (240, 510) there, and at (400, 290) on
  // the 800 x 480 screen held sideways.
  struct Case {
    const char* what;
    const char* script;
    int frames;
    const char *page, *picture, *open_windows;
  } cases[] = {
      {"the menu upright: Play does not answer",
       "0 screen 480 960\n1.0 down 240 510\n1.05 up 240 510\n", 240, "\"MenuPage\"", "true", "0"},
      {"turned back, the menu's Play answers",
       "0 screen 480 960\n1.0 down 240 510\n1.05 up 240 510\n2.0 screen 800 480\n"
       "2.5 down 400 290\n2.55 up 400 290\n",
       240, "\"MainPage\"", "false", "0"},
      {"a run turned upright waits in its pause window",
       "0.5 down 400 290\n0.55 up 400 290\n"
       "2.0 screen 480 960\n3.0 down 240 600\n3.05 up 240 600\n",
       240, "\"MainPage\"", "true", "1"},
      {"turned back, the run is still in its pause window",
       "0.5 down 400 290\n0.55 up 400 290\n"
       "2.0 screen 480 960\n3.0 screen 800 480\n",
       240, "\"MainPage\"", "false", "1"},
  };
  std::string score_upright;
  for (const Case& c : cases) {
    const GameRun run = RunGame({"--headless", "--frames", std::to_string(c.frames), "--input",
                                 dir.Write("turn.txt", c.script), "--data-dir",
                                 dir.path + "/" + std::to_string(&c - cases), "--report"});
    ASSERT_EQ(run.exit_code, 0) << c.what << run.err;
    EXPECT_EQ(ReportField(run.out, "page"), c.page) << c.what;
    EXPECT_EQ(TurnPicture(run.out), c.picture) << c.what;
    EXPECT_EQ(ReportField(run.out, "open_windows"), c.open_windows) << c.what;
    // The run stood still from the turn on: the same score upright, turned
    // back, and with touches upright.
    if (std::string(c.open_windows) == "1") {
      if (score_upright.empty()) score_upright = ReportField(run.out, "score");
      EXPECT_NE(score_upright, "null") << c.what;
      EXPECT_EQ(ReportField(run.out, "score"), score_upright) << c.what;
    }
  }
}

}  // namespace
}  // namespace rw::test
