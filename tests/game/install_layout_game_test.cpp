// The game finds its assets from its own executable: a copy of the program
// in some bin/ folder runs with the share/ropewick/assets beside that
// folder, and without one stops with a message that says where it looked
// and how to give another.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run_game.h"

namespace rw::test {
namespace {

namespace fs = std::filesystem;

TEST(InstallLayoutGameTest, ACopiedProgramReadsTheAssetsBesideItsOwnFolder) {
  TempDir dir;
  const fs::path bin = fs::path(dir.path) / "moved" / "bin";
  fs::create_directories(bin);
  fs::copy_file(ROPEWICK_GAME_EXE, bin / "ropewick");
  const std::string exe = (bin / "ropewick").string();
  const std::vector<std::string> args{"--headless", "--frames",   "5",
                                      "--report",   "--data-dir", dir.path + "/data"};
  const fs::path assets = fs::path(dir.path) / "moved" / "share" / "ropewick" / "assets";

  const GameRun lost = RunProgram(exe, args);
  EXPECT_EQ(lost.exit_code, 2) << lost.err;
  EXPECT_NE(lost.err.find("no assets folder at '" + assets.string() + "'"), std::string::npos)
      << lost.err;
  EXPECT_NE(lost.err.find("--assets DIR"), std::string::npos) << lost.err;

  fs::create_directories(assets.parent_path());
  fs::copy(ROPEWICK_ASSETS_DIR, assets, fs::copy_options::recursive);
  const GameRun found = RunProgram(exe, args);
  ASSERT_EQ(found.exit_code, 0) << found.err;
  EXPECT_NE(found.err.find("'" + (assets / "images").string() + "'"), std::string::npos)
      << found.err;
  EXPECT_EQ(ReportField(found.out, "page"), "\"MenuPage\"");
}

}  // namespace
}  // namespace rw::test
