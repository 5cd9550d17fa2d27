// On a dense screen the titles, buttons, digits and windows are painted at
// the screen's density when first drawn: the same design size, finer
// detail than a design unit; the backdrop stays one texel a unit, and an
// image its recipe cannot stand for keeps the file's pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "art/textures.h"
#include "platform/png.h"
#include "support/run_game.h"

namespace rw::test {
namespace {

struct Box {
  int x0, y0, x1, y1;  // design units of the 800 x 480 stage
};
constexpr Box kLogo{220, 115, 580, 185}, kPlay{315, 262, 485, 310}, kSky{0, 200, 800, 260};

// The share of the box's f x f pixel blocks (one block a design unit)
// whose pixels differ: detail finer than a unit, which an image of one
// texel a unit cannot have.
double FinerThanAUnit(const Image& image, int f, Box b) {
  long blocks = 0, fine = 0;
  for (int y = b.y0 * f; y < b.y1 * f; y += f)
    for (int x = b.x0 * f; x < b.x1 * f; x += f) {
      ++blocks;
      const std::uint8_t* corner = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
      int spread = 0;
      for (int dy = 0; dy < f; ++dy)
        for (int dx = 0; dx < f; ++dx) {
          const std::uint8_t* p =
              &image.rgba[(static_cast<std::size_t>(y + dy) * image.width + x + dx) * 4];
          for (int i = 0; i < 3; ++i) spread = std::max(spread, std::abs(p[i] - corner[i]));
        }
      if (spread > 24) ++fine;
    }
  return static_cast<double>(fine) / static_cast<double>(blocks);
}

TEST(DenseArtTest, EveryDenseRecipeKeepsItsDesignSize) {
  for (const art::TextureRecipe& r : art::DenseTextures()) {
    SCOPED_TRACE(r.name);
    const art::Canvas one = r.paint(1);
    for (int d = 2; d <= r.max_density; ++d) {
      const art::Canvas dense = r.paint(static_cast<float>(d));
      EXPECT_EQ(dense.width(), one.width() * d);
      EXPECT_EQ(dense.height(), one.height() * d);
    }
  }
}

// The browser site leaves the files of these images out of a dense
// screen's download: an image missing from the list costs bytes, one
// listed without a dense recipe would be missing on such a screen.
TEST(DenseArtTest, TheSitesListOfPaintedImagesIsTheRecipesWithDenseVariants) {
  std::set<std::string> painted;
  for (const art::TextureRecipe& r : art::DenseTextures())
    if (r.max_density >= 2) painted.insert(r.name);
  std::ifstream list(std::string(ROPEWICK_SOURCE_DIR) + "/src/art/painted_images.txt");
  ASSERT_TRUE(list) << "no src/art/painted_images.txt";
  std::set<std::string> listed;
  for (std::string line; std::getline(list, line);) {
    if (!line.empty() && line[0] != '#') {
      EXPECT_TRUE(listed.insert(line).second) << line;
    }
  }
  EXPECT_EQ(listed, painted);
  for (const std::string& name : listed)
    EXPECT_TRUE(std::filesystem::exists(std::string(ROPEWICK_SOURCE_DIR) + "/assets/images/" +
                                        name + ".png"))
        << name;
}

TEST(DenseArtTest, TheMenuOnDenseScreensDrawsTheTitleAndButtonsFinerThanAUnit) {
  struct Case {
    const char* width;
    const char* height;
    int factor;
  } cases[] = {{"800", "480", 1}, {"1600", "960", 2}, {"2400", "1440", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    TempDir dir;
    const std::string shot = dir.path + "/menu.png";
    const GameRun run = RunGame({"--headless", "--frames", "30", "--width", c.width, "--height",
                                 c.height, "--data-dir", dir.path, "--screenshot", shot});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string painted = "images painted at density " + std::to_string(c.factor);
    EXPECT_EQ(run.err.find(painted) != std::string::npos, c.factor > 1) << run.err;
    const std::optional<Image> image = ReadPng(shot);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 800 * c.factor);
    if (c.factor == 1) continue;
    EXPECT_GT(FinerThanAUnit(*image, c.factor, kLogo), 0.08);
    EXPECT_GT(FinerThanAUnit(*image, c.factor, kPlay), 0.02);
    // The backdrop has no dense variant: drawn from one texel a unit.
    EXPECT_LT(FinerThanAUnit(*image, c.factor, kSky), 0.005);
  }
}

TEST(DenseArtTest, AnImageItsRecipeCannotStandForKeepsTheFilesPixels) {
  namespace fs = std::filesystem;
  TempDir dir;
  const std::string assets = dir.path + "/assets";
  fs::copy(ROPEWICK_ASSETS_DIR, assets, fs::copy_options::recursive);
  // A Play button of its own, at another size than the painted one.
  Image magenta{90, 32, {}};
  for (int i = 0; i < 90 * 32; ++i) magenta.rgba.insert(magenta.rgba.end(), {255, 0, 255, 255});
  ASSERT_TRUE(WritePng(assets + "/images/button_play.png", magenta));
  const std::string shot = dir.path + "/menu.png";
  const GameRun run = RunGame({"--headless", "--frames", "30", "--width", "1600", "--height", "960",
                               "--assets", assets, "--data-dir", dir.path, "--screenshot", shot});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.err.find("'button_play painted at 2x' cannot be made; the image it replaces "
                         "stands in"),
            std::string::npos)
      << run.err;
  const std::optional<Image> image = ReadPng(shot);
  ASSERT_TRUE(image);
  const std::uint8_t* centre = &image->rgba[(static_cast<std::size_t>(574) * 1600 + 800) * 4];
  EXPECT_EQ(centre[0], 255);
  EXPECT_EQ(centre[1], 0);
  EXPECT_EQ(centre[2], 255);
}

}  // namespace
}  // namespace rw::test
