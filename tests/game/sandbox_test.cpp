// The figure sandbox run as a real executable, headless, from input scripts.
#include <gtest/gtest.h>

#include <string>

#include "platform/png.h"
#include "support/run_game.h"

namespace {

using rw::test::GameRun;
using rw::test::RunSandbox;
using rw::test::TempDir;

// Taps toward the bar under the top edge, the block and the post.
const char* const kTaps =
    "0.40 move 330 40\n0.40 up 330 40\n"
    "3.00 move 600 60\n3.00 up 600 60\n"
    "7.50 move 430 330\n7.50 up 430 330\n"
    "60.0 move 700 210\n60.0 up 700 210\n"
    "120.0 move 100 40\n120.0 up 100 40\n";

// Three runs share one script. Two with seed 7 must agree in report text and in PNG bytes, so both
// the simulation and the image writing have to be deterministic; seed 8 must change the report.
TEST(Sandbox, SameSeedAndScriptGiveTheSameFigureAndTheSameScreenshot) {
  TempDir dir;
  const std::string script = dir.Write("taps.txt", kTaps);
  auto run = [&](const std::string& seed, const std::string& shot) {
    // 20002 frames at 60 per second: 10,000 game steps 0.018 s or more apart.
    return RunSandbox({"--headless", "--frames", "20002", "--seed", seed, "--input", script,
                       "--screenshot", dir.path + "/" + shot, "--report"});
  };
  const GameRun a = run("7", "a.png"), b = run("7", "b.png"), other = run("8", "c.png");
  ASSERT_EQ(a.exit_code, 0) << a.err;
  ASSERT_EQ(b.exit_code, 0) << b.err;
  // A frame lasts about 0.0167 s, short of 0.018 s, so a step can come at most every second frame,
  // and 20002 frames leave room for 10,000. The newline in the pattern keeps a longer number such
  // as 100000 from matching.
  EXPECT_NE(a.out.find("updates 10000\n"), std::string::npos) << a.out;
  EXPECT_NE(a.out.find("point 10 "), std::string::npos) << a.out;
  EXPECT_EQ(a.out, b.out);
  EXPECT_NE(a.out, other.out) << "the seed orders the figure's links";
  const std::string png_a = rw::test::ReadFile(dir.path + "/a.png");
  // Two empty strings would compare equal, so the bytes must be there before the comparison means
  // anything.
  ASSERT_FALSE(png_a.empty());
  EXPECT_EQ(png_a, rw::test::ReadFile(dir.path + "/b.png"));
}

TEST(Sandbox, ScreenshotShowsBlackLimbsTheHeadAndAWhiteRope) {
  TempDir dir;
  const std::string script = dir.Write("taps.txt", "0.40 move 330 40\n0.40 up 330 40\n");
  const std::string shot = dir.path + "/frame.png";
  // 56 frames are about 0.93 s, which leaves the rope roughly half a second after the tap at 0.40
  // s.
  const GameRun run =
      RunSandbox({"--headless", "--frames", "56", "--input", script, "--screenshot", shot});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto image = rw::ReadPng(shot);
  // The pointer accesses below need a decoded image, so a failed read has to end the test here.
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->width, 800);
  // The head texture's own centre colour (the game's head.png).
  const auto head = rw::ReadPng(std::string(ROPEWICK_SOURCE_DIR) + "/assets/images/head.png");
  ASSERT_TRUE(head.has_value());
  // Byte offset of the middle pixel at four bytes per pixel: a 4 x 4 image gives (2 * 4 + 2) * 4 =
  // 40.
  const std::size_t centre = (static_cast<std::size_t>(head->height / 2) * head->width +
                              static_cast<std::size_t>(head->width / 2)) *
                             4;
  const int fr = head->rgba[centre], fg = head->rgba[centre + 1], fb = head->rgba[centre + 2];
  int black = 0, white = 0, face = 0;
  for (std::size_t i = 0; i < image->rgba.size(); i += 4) {
    const int r = image->rgba[i], g = image->rgba[i + 1], b = image->rgba[i + 2];
    // Each comparison adds 0 or 1. Black allows channels up to 29, while white and the head colour
    // must match exactly.
    black += r < 30 && g < 30 && b < 30;
    white += r == 255 && g == 255 && b == 255;
    face += r == fr && g == fg && b == fb;
  }
  EXPECT_GT(black, 150) << "limbs";
  EXPECT_GT(white, 150) << "the rope stuck to the bar";
  EXPECT_GT(face, 40) << "the head image";
}

TEST(Sandbox, ScreenshotThatCannotBeWrittenFailsTheRun) {
  const GameRun run =
      RunSandbox({"--headless", "--frames", "2", "--screenshot", "/nonexistent-dir/x.png"});
  // The missing parent directory makes the write fail, which must show in the exit code as well as
  // in the message naming the path.
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("/nonexistent-dir/x.png"), std::string::npos) << run.err;
  rw::test::ExpectErrorLine("cannot write '/nonexistent-dir/x.png'");
}

}  // namespace
