// The desktop's host actions on the real machine: the address opener is
// started without a shell with the address as its one argument, a missing
// opener is a warning, and a share reaches SDL's clipboard once a video
// system runs (the off-screen driver here), never without one.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/desktop/desktop_backend.h"
#include "platform/host.h"
#include "platform/settings.h"
#include "support/engine_fixture.h"
#include "support/run_game.h"
#include "support/sanitizers.h"

namespace rw::test {
namespace {

class HostActionsTest : public EngineTest {
 protected:
  std::unique_ptr<HostActions> Make(const std::string& opener) {
    Settings settings;
    settings.Set(setting::kUrlOpener, opener);
    return TargetBackend().MakeHostActions(settings);
  }
  TempDir dir;
};

TEST_F(HostActionsTest, TheOpenerGetsTheAddressAsItsOneArgument) {
  const std::string opener =
      dir.Write("opener.sh", "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" + dir.path + "/args\"\n");
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  const std::string url = "https://maker.example/a?b=1&c=$(id)|;x";
  ASSERT_TRUE(Make(opener)->OpenUrl(url));
  std::string args;
  for (int i = 0; i < 250 && args.empty(); ++i) {
    if (std::filesystem::exists(dir.path + "/args")) args = ReadFile(dir.path + "/args");
    if (args.empty()) RunProgram("/bin/sleep", {"0.02"});
  }
  EXPECT_EQ(args, "1|" + url + "|");

  EXPECT_FALSE(Make(dir.path + "/no-such-opener")->OpenUrl(url));
  EXPECT_TRUE(LogContains("could not start '" + dir.path + "/no-such-opener'"));
  EXPECT_FALSE(Make("")->OpenUrl(url));
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(HostActionsTest, AShareGoesToTheClipboardOfARunningVideoSystem) {
#if defined(ROPEWICK_HAS_LSAN)
  // SDL's video driver leaves allocations of system libraries behind that
  // LeakSanitizer reports; the build without sanitizers runs this test.
  GTEST_SKIP() << "the clipboard is tested in the build without sanitizers";
#endif
  auto actions = Make("xdg-open");
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  EXPECT_EQ(actions->Share("before"), HostActions::Shared::kFailed);  // headless: no clipboard
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  EXPECT_EQ(actions->Share("My best run in Ropewick: 1520"), HostActions::Shared::kCopied);
  char* text = SDL_GetClipboardText();
  EXPECT_STREQ(text, "My best run in Ropewick: 1520");
  SDL_free(text);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace rw::test
