// The game executable run headless: exit codes and messages of the command line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_game.h"

namespace rw::test {
namespace {

TEST(HeadlessTest, RunsTheRequestedFramesAndExitsCleanly) {
  const GameRun run = RunGame({"--headless", "--frames", "600", "--seed", "1"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
}

// Drawing every frame changes neither the game nor its picture.
TEST(HeadlessTest, DrawingEveryFrameGivesTheSameRunAndTheSameLastFrame) {
  TempDir dir;
  const std::string taps = dir.Write("taps.txt", "0.5 down 400 290\n0.55 up 400 290\n");
  GameRun runs[2];
  for (int draw = 0; draw < 2; ++draw) {
    std::vector<std::string> args{"--headless",
                                  "--frames",
                                  "120",
                                  "--input",
                                  taps,
                                  "--data-dir",
                                  dir.path + "/data" + std::to_string(draw),
                                  "--report",
                                  "--screenshot",
                                  dir.path + "/" + std::to_string(draw) + ".png"};
    if (draw) args.push_back("--draw-frames");
    runs[draw] = RunGame(args);
    ASSERT_EQ(runs[draw].exit_code, 0) << runs[draw].err;
  }
  EXPECT_EQ(runs[0].out, runs[1].out);
  EXPECT_TRUE(ReadFile(dir.path + "/0.png") == ReadFile(dir.path + "/1.png"));
}

// The screen's size in pixels sets the density of the images: denser
// variants and start-up texts on a phone-sized screen, the plain ones at
// the stage's own size.
TEST(HeadlessTest, ScreenSizeChoosesTheDensityOfTheImages) {
  struct Case {
    const char* width;
    const char* height;
    const char* density;
  } cases[] = {{"800", "480", "at density 1"},
               {"1600", "960", "at density 2"},
               {"1950", "1170", "at density 3"}};
  for (const Case& c : cases) {
    const GameRun run =
        RunGame({"--headless", "--frames", "2", "--width", c.width, "--height", c.height});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find(c.density), std::string::npos) << c.width << ": " << run.err;
  }
}

TEST(HeadlessTest, BadCommandLinesAndScriptsExitWithUsageCode) {
  TempDir dir;
  const std::string script = dir.Write("bad.txt", "0 down 10 10\n0.5 fly 1 2\n");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--headless", "--input", script}, "bad.txt:2:"},
      {{"--headless", "--input", dir.path + "/missing.txt"}, "cannot read"},
      {{"--headless", "--frames", "ten"}, "--frames"},
      {{"--bogus"}, "unknown option"},
      {{"--headless", "--fps", "0"}, "--fps"},
      {{"--headless", "--refresh", "0"}, "--refresh"},
      // Input scripts are read with a size cap, so neither a folder nor an
      // endless device is taken for a script.
      {{"--headless", "--input", dir.path}, "'" + dir.path + "': it is a folder"},
      {{"--headless", "--input", "/dev/zero"}, "'/dev/zero': it is larger than 64 MiB"},
      {{"--headless", "--data-dir", ""}, "--data-dir needs a folder name"},
  };
  for (const Case& c : cases) {
    const GameRun run = RunGame(c.args);
    EXPECT_EQ(run.exit_code, 2) << c.args.back();
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

TEST(HeadlessTest, HelpListsTheFlags) {
  const GameRun run = RunGame({"--help"});
  EXPECT_EQ(run.exit_code, 0);
  for (const char* flag : {"--headless", "--frames", "--input", "--seed", "--screenshot",
                           "--draw-frames", "--refresh", "--picture-log", "--write-asset-manifest"})
    EXPECT_NE(run.out.find(flag), std::string::npos) << flag;
}

}  // namespace
}  // namespace rw::test
