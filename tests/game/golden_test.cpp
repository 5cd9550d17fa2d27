// Golden values: hashes of what one seed and one input script make, so a
// change that is deterministic but wrong fails too (a run twice gives the
// same wrong answer). The figure sandbox's body points, and one game run's
// report and last frame.
//
// When a change alters one of them on purpose (the physics, a level, the
// drawing, the play flow), check the new result by eye: the test writes
// the run's screenshot and report beside the hash it prints (see the
// failure message). Then put the printed hash into the constant and give
// the reason in the commit message. Never update a constant for a change
// that should not alter the run: that is the fault this test is for.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/png.h"
#include "platform/sha256.h"
#include "support/run_game.h"

namespace rw::test {
namespace {

// --- The golden hashes (SHA-256, hex) --------------------------------------
// The sandbox's --report text for kSandboxTaps, seed 7, 300 frames.
constexpr const char* kSandboxPoints =
    "05134182dec70ce802221de85d43d8079f61f5912da985c5cdff8be52026b610";
// The game's report fields kGameFields for PlayScript(), seed 7, 300 frames
// (mid-run: the figure swings on its ropes).
constexpr const char* kGameReport =
    "138359ae35f34c0c299267ad0e12a04ddfe7e5ed73e3602d44df1dac0fbb6107";
// The RGBA pixels of that run's --screenshot (800 x 480).
constexpr const char* kGameScreenshot =
    "59582f56b6526fddf41298ea91f8d408993d333b2d1d5dc8094d8fae62930e70";

const char* const kSandboxTaps =
    "0.40 move 330 40\n0.40 up 330 40\n"
    "3.00 move 600 60\n3.00 up 600 60\n";

// The report fields about the play itself (fields added later for other
// uses do not change the hash).
const char* const kGameFields[] = {"page",         "last_score",    "high_score", "head",   "score",
                                   "open_windows", "host_commands", "sounds",     "buttons"};

std::string Hash(const std::string& bytes) {
  const auto digest = Sha256(bytes);
  return ToHex(digest.data(), digest.size());
}

// Keeps what a failure needs for a look by eye, and says where it is.
std::string Kept(const std::string& from, const std::string& name) {
  const std::string to =
      (std::filesystem::temp_directory_path() / ("ropewick-golden-" + name)).string();
  std::error_code ec;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
  return ec ? std::string("(not kept)") : to;
}

TEST(Golden, TheSandboxFigureEndsAtItsKnownPoints) {
  TempDir dir;
  const GameRun run = RunSandbox({"--headless", "--frames", "300", "--seed", "7", "--input",
                                  dir.Write("taps.txt", kSandboxTaps), "--report"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string report = dir.Write("points.txt", run.out);
  EXPECT_EQ(Hash(run.out), kSandboxPoints)
      << "the figure's points changed; if on purpose, the new hash is above (points kept in "
      << Kept(report, "points.txt") << ")";
}

TEST(Golden, OneGameRunGivesItsKnownReportAndPicture) {
  TempDir dir;
  const std::string shot = dir.path + "/last.png";
  const GameRun run = RunGame({"--headless", "--frames", "300", "--seed", "7", "--input",
                               dir.Write("play.txt", PlayScript()), "--data-dir",
                               dir.path + "/data", "--report", "--screenshot", shot});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string fields;
  for (const char* name : kGameFields)
    fields += std::string(name) + "=" + ReportField(run.out, name) + "\n";
  const std::string report = dir.Write("report.txt", fields);
  EXPECT_EQ(Hash(fields), kGameReport)
      << "the run's report changed; if on purpose, the new hash is above (fields kept in "
      << Kept(report, "report.txt") << ")";
  const std::optional<Image> image = ReadPng(shot);
  ASSERT_TRUE(image.has_value());
  const std::string pixels(image->rgba.begin(), image->rgba.end());
  EXPECT_EQ(Hash(pixels), kGameScreenshot)
      << "the run's last frame changed; if on purpose, the new hash is above (picture kept in "
      << Kept(shot, "last.png") << ")";
}

}  // namespace
}  // namespace rw::test
