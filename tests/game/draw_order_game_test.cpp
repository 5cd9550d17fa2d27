// The figure's limbs and ropes are drawn with the figure, not over the
// page: a button a rope or limb crosses keeps its own colour, and the head
// covers the limbs' neck ends. The cases are taken from real frames where
// the old order showed the fault.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/png.h"
#include "support/run_game.h"

namespace rw::test {
namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

Rgb PixelAt(const Image& image, int x, int y) {
  const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
  return {p[0], p[1], p[2]};
}

bool Dark(Rgb c) {
  return c.r < 40 && c.g < 40 && c.b < 40;
}

struct Frame {
  std::optional<Image> image;
  std::string report;
};

// One headless run of the game: its last frame and its report.
Frame Screenshot(const TempDir& dir, const std::string& frames, const std::string& script,
                 const std::vector<std::string>& more) {
  const std::string shot = dir.path + "/frame.png";
  std::vector<std::string> args{
      "--headless", "--frames",         frames,     "--input",      dir.Write("script.txt", script),
      "--data-dir", dir.path + "/data", "--report", "--screenshot", shot};
  args.insert(args.end(), more.begin(), more.end());
  const GameRun run = RunGame(args);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  return {ReadPng(shot), run.out};
}

TEST(DrawOrderGame, ButtonsCoverTheRopeAndTheLimbThatCrossThem) {
  const struct {
    const char* what;
    const char* frames;
    std::string script;
    std::vector<std::string> more;
    const char* page;
    int line_x, line_y;                        // the rope or limb, just outside the button
    bool rope;                                 // white rope, else dark limb
    std::vector<std::pair<int, int>> crossed;  // where it crosses the button
    int same_row_x;  // a pixel of each row on the button, away from the line
  } cases[] = {
      // Seed 7, the play script: the game-over page just after the run;
      // the idle figure lies at the bottom, a rope runs up across "Again".
      {"a rope across Again",
       "648",
       PlayScript(),
       {"--seed", "7"},
       "\"OverPage\"",
       596,
       250,
       true,
       {{584, 266}, {580, 271}},
       560},
      // The high-score page: the idle figure drops into "Play".
      {"a limb across Play",
       "150",
       "0.5 down 260 380\n0.55 up 260 380\n",
       {"--pref-int", "HIGHSCORES_0=12840"},
       "\"HighPage\"",
       547,
       296,
       false,
       {{550, 305}, {552, 310}},
       615},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const Frame f = Screenshot(dir, c.frames, c.script, c.more);
    ASSERT_TRUE(f.image.has_value()) << c.what;
    ASSERT_EQ(ReportField(f.report, "page"), c.page) << c.what;
    const Rgb line = PixelAt(*f.image, c.line_x, c.line_y);
    EXPECT_TRUE(c.rope ? line == (Rgb{255, 255, 255}) : Dark(line))
        << c.what << ": the frame no longer has its line " << line << "; pick anew";
    for (const auto& [x, y] : c.crossed)
      EXPECT_EQ(PixelAt(*f.image, x, y), PixelAt(*f.image, c.same_row_x, y))
          << c.what << ": drawn over the button at " << x << "," << y;
  }
}

// Seed 7, the play script, the game-over page: the idle figure lies at the
// bottom with its limbs meeting under its face.
TEST(DrawOrderGame, TheHeadCoversTheLimbsNeckEnds) {
  TempDir dir;
  const Frame f = Screenshot(dir, "648", PlayScript(), {"--seed", "7"});
  ASSERT_TRUE(f.image.has_value());
  EXPECT_TRUE(Dark(PixelAt(*f.image, 444, 453))) << "the frame no longer has its limb; pick anew";
  for (const auto& [x, y] : {std::pair{458, 446}, std::pair{455, 444}, std::pair{462, 448}})
    EXPECT_NE(PixelAt(*f.image, x, y), (Rgb{0, 0, 0}))
        << "a limb over the head at " << x << "," << y;
  EXPECT_EQ(PixelAt(*f.image, 453, 450), (Rgb{255, 216, 168})) << "the face's skin";
}

}  // namespace
}  // namespace rw::test
