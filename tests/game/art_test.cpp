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

TEST(ArtTest, BrokenImageStopsStartUpNamingTheFile) {
  TempDir assets;
  std::filesystem::create_directory(assets.path + "/images");
  // The text starts with a real PNG signature, so a check of the first eight bytes alone would let
  // it through.
  assets.Write("images/head.png", "\x89PNG\r\n\x1a\n truncated");
  const GameRun run = RunGame({"--headless", "--frames", "1", "--assets", assets.path});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("images/head.png"), std::string::npos) << run.err;
  ExpectErrorLine("images/head.png' is not a PNG image");
}

}  // namespace
}  // namespace rw::test
