// Pictures between game steps: on a display of any rate every picture of a
// run shows the swing and the scroll a little further on, and drawing them
// changes nothing in the game.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_game.h"

namespace rw::test {
namespace {

struct Picture {
  double seconds;
  std::string hash;
};

std::vector<Picture> ReadPictureLog(const std::string& path) {
  std::vector<Picture> out;
  std::istringstream in(ReadFile(path));
  Picture p;
  while (in >> p.seconds >> p.hash) out.push_back(p);
  return out;
}

TEST(SmoothMotionTest, EveryPictureOfARunMovesAtSixtyOneTwentyAndOneFortyFourHertz) {
  TempDir dir;
  // Play at 0.5 s; from 1.2 s the run is on (the page has slid in) and the
  // figure is still in play at 3 s.
  const std::string taps = dir.Write("taps.txt", "0.5 down 400 290\n0.55 up 400 290\n");
  auto run = [&](const std::string& name, std::vector<std::string> extra) {
    std::vector<std::string> args{
        "--headless",          "--frames", "180", "--input", taps, "--data-dir",
        dir.path + "/" + name, "--report"};
    args.insert(args.end(), extra.begin(), extra.end());
    const GameRun r = RunGame(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r;
  };
  const GameRun undrawn = run("undrawn", {});
  for (const int hz : {60, 120, 144}) {
    SCOPED_TRACE(hz);
    const std::string log = dir.path + "/pictures" + std::to_string(hz) + ".txt";
    const GameRun drawn =
        run("hz" + std::to_string(hz), {"--refresh", std::to_string(hz), "--picture-log", log});
    // The game step is the same whatever is drawn.
    EXPECT_EQ(drawn.out, undrawn.out);
    const std::vector<Picture> pictures = ReadPictureLog(log);
    ASSERT_NEAR(static_cast<double>(pictures.size()), 3.0 * hz, 1);
    int in_run = 0, same = 0;
    for (std::size_t i = 1; i < pictures.size(); ++i) {
      if (pictures[i - 1].seconds < 1.2) continue;
      ++in_run;
      if (pictures[i].hash == pictures[i - 1].hash) ++same;
      EXPECT_NEAR(pictures[i].seconds - pictures[i - 1].seconds, 1.0 / hz, 1e-5);
    }
    EXPECT_NEAR(in_run, 1.8 * hz, 2);
    EXPECT_EQ(same, 0) << "pictures like the one before, of " << in_run;
  }
}

}  // namespace
}  // namespace rw::test
