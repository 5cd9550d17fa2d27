// The window's icon, in a window run of the game on SDL's off-screen video
// driver: the game's 64-pixel app icon from the assets folder, and with that
// file missing or broken (--assets DIR) a warning, and the game plays on.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/run_game.h"

namespace rw::test {
namespace {

namespace fs = std::filesystem;

TEST(WindowIcon, TheWindowShowsTheAppIconAndOpensWithoutOne) {
  TempDir dir;
  const std::string quit = dir.Write("quit.txt", "0.3 quit\n");
  // SDL's video driver keeps allocations of system libraries until exit.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::vector<std::string> env = {
      "SDL_VIDEODRIVER=offscreen",
      std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "detect_leaks=0"};
  struct Case {
    const char* what;
    std::function<void(const fs::path& icon)> edit;  // nullptr: the built-in assets
    const char* line;
  } cases[] = {
      {"the app icon", nullptr, "[info] window: icon '"},
      {"missing", [](const fs::path& icon) { fs::remove(icon); },
       "[warning] window: no window icon: '"},
      {"not a PNG", [](const fs::path& icon) { std::ofstream(icon) << "not a picture"; },
       "[warning] window: no window icon: '"},
      {"cut short", [](const fs::path& icon) { fs::resize_file(icon, fs::file_size(icon) / 2); },
       "[warning] window: no window icon: '"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"--mute",     "--input",          quit,
                                     "--data-dir", dir.path + "/data", "--report"};
    std::string assets = ROPEWICK_BUILT_IN_ASSETS_DIR;
    if (c.edit) {
      assets = dir.path + "/" + c.what;
      fs::copy(ROPEWICK_ASSETS_DIR, assets, fs::copy_options::recursive);
      c.edit(fs::path(assets) / "icons" / "icon-64.png");
      args.insert(args.end(), {"--assets", assets});
    }
    const GameRun run = RunProgram(ROPEWICK_GAME_EXE, args, env);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string icon = assets + "/icons/icon-64.png'";
    const std::size_t at = run.err.find(c.line);
    ASSERT_NE(at, std::string::npos) << run.err;
    EXPECT_EQ(run.err.compare(at + std::string(c.line).size(), icon.size(), icon), 0) << run.err;
    if (!c.edit) {
      EXPECT_NE(run.err.find(icon + " (64 x 64)"), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReportField(run.out, "page"), "\"MenuPage\"") << "the game opened and ran";
  }
}

}  // namespace
}  // namespace rw::test
