// Text comes from the game's own glyph file: a run that draws text opens
// no file of the machine but its shared libraries and the few the game
// reads on purpose, and a broken glyph file leaves the text out while the
// game goes on.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_game.h"

namespace rw::test {
namespace {

namespace fs = std::filesystem;

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

TEST(TextFilesGameTest, ARunThatDrawsTextReadsNoFileOfTheMachine) {
  TempDir dir;
  const std::string trace = dir.path + "/trace.txt";
  if (RunProgram("/usr/bin/strace", {"-f", "-o", trace, "/bin/true"}).exit_code != 0)
    GTEST_SKIP() << "strace cannot trace a program here (not installed, or tracing refused)";
  // Into a run: its hint is drawn as text when the run starts.
  const GameRun run =
      RunProgram("/usr/bin/strace",
                 {"-f", "-qq", "-e", "trace=open,openat", "-o", trace, ROPEWICK_GAME_EXE,
                  "--headless", "--frames", "120", "--seed", "7", "--input",
                  dir.Write("play.txt", PlayScript()), "--data-dir", dir.path + "/data", "--mute"},
                 // LeakSanitizer cannot run under a tracer (the sanitizer build).
                 {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string assets = fs::canonical(ROPEWICK_BUILT_IN_ASSETS_DIR).string();
  // Files the game reads on purpose: the install's identity for the
  // device id, the time zone for the day's date, random bytes; the
  // process's own /proc files (the sanitizer build reads them); the
  // build's manifest of the asset files and its image pack beside their folder.
  const std::vector<std::string> known = {"/etc/machine-id",
                                          "/etc/localtime",
                                          "/dev/urandom",
                                          "/etc/ld.so.cache",
                                          ROPEWICK_BUILT_IN_ASSETS_DIR ".manifest",
                                          ROPEWICK_BUILT_IN_ASSETS_DIR ".images"};
  const std::regex opened(R"re(open(at)?\((AT_FDCWD, )?"([^"]+)".*\) = \d+)re");
  const std::regex library(R"(\.so(\.[0-9]+)*$)");
  std::istringstream lines(ReadFile(trace));
  bool glyphs = false;
  int files = 0;
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, opened)) continue;
    const std::string path = m[3];
    ++files;
    if (path.find("/fonts/text.glyphs") != std::string::npos) glyphs = true;
    const bool ours = StartsWith(path, assets) || StartsWith(path, dir.path) ||
                      StartsWith(fs::weakly_canonical(path).string(), assets);
    const bool allowed = ours || std::regex_search(path, library) ||
                         StartsWith(path, "/proc/self/") ||
                         std::find(known.begin(), known.end(), path) != known.end();
    EXPECT_TRUE(allowed) << "the game opened " << path;
  }
  EXPECT_GT(files, 20);
  EXPECT_TRUE(glyphs) << "no text was drawn from the glyph file";
}

TEST(TextFilesGameTest, ABrokenGlyphFileLeavesTheTextOutAndTheGameGoesOn) {
  TempDir dir;
  const fs::path assets = fs::path(dir.path) / "assets";
  fs::copy(ROPEWICK_ASSETS_DIR, assets, fs::copy_options::recursive);
  const fs::path glyphs = assets / "fonts" / "text.glyphs";
  fs::resize_file(glyphs, fs::file_size(glyphs) / 2);
  ExpectErrorLine("text: cannot read the glyphs '" + glyphs.string() + "' (");
  const GameRun run =
      RunGame({"--headless", "--frames", "120", "--seed", "7", "--input",
               dir.Write("play.txt", PlayScript()), "--assets", assets.string(), "--data-dir",
               dir.path + "/data", "--mute", "--screenshot", dir.path + "/shot.png"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(fs::exists(dir.path + "/shot.png"));
}

}  // namespace
}  // namespace rw::test
