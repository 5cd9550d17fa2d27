// The committed images are exactly what the art generator paints, and the
// game refuses to start with a broken one.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/run_game.h"

namespace rw::test {
namespace {

// Runs the art generator and the game as separate programs. The generator paints into a temporary
// folder whose PNG files must equal those in assets/images, first by name and then byte for byte;
// the game gets a folder with one damaged image and must refuse it. Names go into a set because a
// directory is listed in no fixed order.
std::set<std::string> PngNames(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".png") names.insert(e.path().filename().string());
  return names;
}

TEST(ArtTest, CommittedImagesMatchTheGenerator) {
  TempDir out;
  const GameRun run = RunProgram(ROPEWICK_MAKE_ART_EXE, {out.path});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string committed = std::string(ROPEWICK_SOURCE_DIR) + "/assets/images";
  const std::set<std::string> made = PngNames(out.path);
  EXPECT_EQ(made, PngNames(committed)) << "run scripts/art and commit assets/images";
  // Comparing inside EXPECT_TRUE keeps the image bytes out of a failure message.
  for (const std::string& name : made)
    EXPECT_TRUE(ReadFile(out.path + "/" + name) == ReadFile(committed + "/" + name))
        << name << " is stale: run scripts/art and commit assets/images";
}

// Whatever is wrong with an image of the assets, the game starts and plays
// with that image in flat colour, and a warning names the file.
TEST(ArtTest, ABrokenImageDrawsAsFlatColourAndTheGameGoesOn) {
  TempDir assets;
  std::filesystem::copy(ROPEWICK_ASSETS_DIR, assets.path, std::filesystem::copy_options::recursive);
  struct Case {
    const char* file;
    std::string bytes;
    const char* fault;
  } cases[] = {
      {"images/head.png", "\x89PNG\r\n\x1a\n truncated", "(no PNG header)"},
      {"images/bg_sky.png",
       [&] {
         std::string png = ReadFile(assets.path + "/images/bg_sky.png");
         png[png.size() - 20] ^= 1;  // in the last image data chunk
         return png;
       }(),
       "(a wrong checksum (CRC) on its IDAT chunk)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string original = ReadFile(assets.path + "/" + c.file);
    assets.Write(c.file, c.bytes);
    const GameRun run = RunGame({"--headless", "--frames", "30", "--draw-frames", "--assets",
                                 assets.path, "--data-dir", assets.path + "/data"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::string line = "[warning] textures: '" + assets.path + "/" + c.file +
                             "' is not a usable PNG image " + c.fault + "; it draws as flat colour";
    EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
    assets.Write(c.file, original);
  }
}

}  // namespace
}  // namespace rw::test
