#include "platform/desktop/desktop_backend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/png.h"
#include "platform/render_software.h"
#include "support/sanitizers.h"

namespace rw {
namespace {

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("rw_window_test_" + std::to_string(::getpid()) + "_" + name))
      .string();
}

struct Scene {
  static void Build(Engine& engine, const AppOptions&) {
    GameObject* cam = engine.CreateObject("Main Camera");
    cam->AddCamera();
    engine.SetMainCamera(cam);
    GameObject* square = engine.CreateObject("square");
    square->AddRenderer().color = {1, 0.5f, 0, 1};
  }
};

// The window loop on SDL's off-screen driver: real clock, no display needed.
TEST(WindowLoop, RunsOnTheRealClockAtMostSixtyFramesASecondAndWritesTheLastFrame) {
#if defined(ROPEWICK_HAS_LSAN)
  // SDL's video driver leaves threads and allocations of system libraries
  // behind, and LeakSanitizer's exit check crashes on them when the machine
  // is loaded. The normal build runs this test.
  GTEST_SKIP() << "the window loop is tested in the build without sanitizers";
#endif
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // the window opens the sound device
  AppOptions options;
  options.input_file = TempPath("quit.txt");
  options.screenshot = TempPath("window.png");
  options.data_dir = TempPath("data");
  std::ofstream(options.input_file) << "0.4 quit\n";
  double seconds = 0;
  std::uint64_t frames = 0;
  Image expected;
  GameHooks hooks;
  hooks.setup = Scene::Build;
  hooks.on_exit = [&](Engine& engine, const AppOptions&) {
    seconds = engine.precise_time();
    frames = engine.frame_count();
    expected = SoftwareRenderer(800, 480).Capture(engine);
  };
  ASSERT_EQ(RunWindow(options, hooks), 0);
  EXPECT_GE(seconds, 0.4 - 1e-9);  // 24 frames of 1/60 s, summed in floating point
  // Paced by time: never faster than 60 frames a second (a slow machine gives fewer).
  EXPECT_LE(frames, static_cast<std::uint64_t>(seconds * 60) + 2);
  const auto shot = ReadPng(options.screenshot);
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(shot->rgba, expected.rgba) << "the window's screenshot is the headless picture";
  std::filesystem::remove(options.input_file);
  std::filesystem::remove(options.screenshot);
  std::filesystem::remove_all(options.data_dir);
}

TEST(WindowLoop, LeavesTheComposeTableVariableAsItFoundIt) {
  // The window sets it for SDL's start only: programs the game starts
  // later (a browser) must get the user's own, or none.
#if defined(ROPEWICK_HAS_LSAN)
  GTEST_SKIP() << "the window loop is tested in the build without sanitizers";
#endif
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  AppOptions options;
  options.input_file = TempPath("quit_now.txt");
  options.data_dir = TempPath("data_compose");
  std::ofstream(options.input_file) << "0 quit\n";
  GameHooks hooks;
  hooks.setup = Scene::Build;
  for (const char* user : {"/home/someone/.XCompose", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(user ? user : "not set");
    if (user) {
      ::setenv("XCOMPOSEFILE", user, 1);
    } else {
      ::unsetenv("XCOMPOSEFILE");
    }
    ASSERT_EQ(RunWindow(options, hooks), 0);
    const char* after = std::getenv("XCOMPOSEFILE");
    if (user) {
      ASSERT_NE(after, nullptr);
      EXPECT_STREQ(after, user);
    } else {
      EXPECT_EQ(after, nullptr);
    }
  }
  ::unsetenv("XCOMPOSEFILE");
  std::filesystem::remove(options.input_file);
  std::filesystem::remove_all(options.data_dir);
}

}  // namespace
}  // namespace rw
