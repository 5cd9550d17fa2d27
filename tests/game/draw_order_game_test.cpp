// The figure's limbs and ropes are drawn with the figure, not over the
// page: a button a rope crosses keeps its own colour, and the head covers
// the limbs' neck ends. The cases are taken from one real frame: seed 7,
// the play script, frame 648, the game-over page just after a run, where
// the idle figure lies at the bottom and a rope runs up across "Again".

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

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

TEST(DrawOrderGame, PageButtonsCoverTheRopesAndTheHeadCoversTheLimbs) {
  TempDir dir;
  const std::string shot = dir.path + "/over.png";
  const GameRun run = RunGame({"--headless", "--frames", "648", "--seed", "7", "--input",
                               dir.Write("play.txt", PlayScript()), "--data-dir",
                               dir.path + "/data", "--report", "--screenshot", shot});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  ASSERT_EQ(ReportField(run.out, "page"), "\"OverPage\"") << run.out;
  const std::optional<Image> frame = ReadPng(shot);
  ASSERT_TRUE(frame.has_value());
  ASSERT_EQ(frame->width, 800);

  const Rgb rope{255, 255, 255}, limb{0, 0, 0};
  // The rope is there: just above the button and beside it.
  EXPECT_EQ(PixelAt(*frame, 596, 250), rope) << "the frame no longer has its rope; pick anew";
  // Where it crosses "Again" the button's own colour shows, the same as a
  // pixel of that row away from the rope (the button shades by row).
  EXPECT_EQ(PixelAt(*frame, 584, 266), PixelAt(*frame, 560, 266)) << "a rope over the button";
  EXPECT_EQ(PixelAt(*frame, 580, 271), PixelAt(*frame, 560, 271)) << "a rope over the button";

  // A limb beside the head is drawn; at the head's face, where the limbs
  // meet at the neck, the face shows.
  EXPECT_EQ(PixelAt(*frame, 444, 453), limb) << "the frame no longer has its limb; pick anew";
  for (const auto& [x, y] : {std::pair{458, 446}, std::pair{455, 444}, std::pair{462, 448}})
    EXPECT_NE(PixelAt(*frame, x, y), limb) << "a limb over the head at " << x << "," << y;
  EXPECT_EQ(PixelAt(*frame, 458, 446), (Rgb{255, 216, 168})) << "the face's skin";
}

}  // namespace
}  // namespace rw::test
