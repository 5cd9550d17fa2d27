// The game's sound in a window run, heard through SDL's "disk" audio
// driver (the mixed samples go to a file at the sound card's pace) on the
// off-screen video driver: the music loop plays from the start, --mute
// opens no sound device at all, the sound card opens only once the first
// picture is shown, and without a display the game says so before any
// sound device is opened.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_game.h"

namespace rw::test {
namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;  // stereo float samples, as the game opens the device

// The loudest sample between two times (seconds from the device's start).
float Peak(const std::string& raw, double from, double to) {
  std::vector<float> samples(raw.size() / sizeof(float));
  std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
  const auto begin = static_cast<std::size_t>(from * kRate * 2);
  const auto end = std::min(samples.size(), static_cast<std::size_t>(to * kRate * 2));
  float peak = 0;
  for (std::size_t i = begin; i < end; ++i) peak = std::max(peak, std::fabs(samples[i]));
  return peak;
}

// The environment of a window run whose sound goes to the file.
std::vector<std::string> DiskAudio(const std::string& file, const char* video = "offscreen") {
  // SDL's video driver keeps allocations of system libraries until exit.
  const char* asan = std::getenv("ASAN_OPTIONS");
  return {std::string("SDL_VIDEODRIVER=") + video, "SDL_AUDIODRIVER=disk",
          "SDL_DISKAUDIOFILE=" + file,
          std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "detect_leaks=0"};
}

TEST(SoundGame, TheMusicLoopPlaysInAWindowAndMuteOpensNoSoundDevice) {
  TempDir dir;
  struct Case {
    const char* what;
    std::vector<std::string> flags;
    bool music;
    const char* script;
  } cases[] = {
      {"sound on", {}, true, "4.0 quit\n"},
      {"--mute", {"--mute"}, false, "0.5 quit\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string raw = dir.path + "/" + c.what + ".raw";
    const std::string quit = dir.Write(std::string(c.what) + ".txt", c.script);
    std::vector<std::string> args = {"--input", quit, "--data-dir", dir.path + "/data"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const GameRun run = RunProgram(ROPEWICK_GAME_EXE, args, DiskAudio(raw));
    ASSERT_EQ(run.exit_code, 0) << run.err;
    if (c.music) {
      const std::string samples = ReadFile(raw);
      // The driver writes at the sound card's pace; a busy machine may write less.
      ASSERT_GE(samples.size(), 2.5 * kRate * 2 * sizeof(float)) << run.err;
      // The rope shot of the menu's figure has ended by then: only the music sounds.
      EXPECT_GT(Peak(samples, 1.5, 3.5), 0.02f);
    } else {
      EXPECT_FALSE(fs::exists(raw)) << "a muted run opened the sound device";
    }
  }
}

TEST(SoundGame, TheSoundCardOpensOnceTheFirstPictureIsShown) {
  // So that the sound system's start does not hold up the first picture;
  // a card that cannot be opened then leaves the run silent, not broken.
  TempDir dir;
  const std::string quit = dir.Write("quit.txt", "0.5 quit\n");
  // ALSA with a configuration that names no sound card: ALSA's own error
  // lines stay out of the log, the game's one line says it.
  const std::string no_card = dir.Write("no-card.conf", "\n");
  struct Case {
    const char* what;
    const char* driver;  // SDL_AUDIODRIVER
    bool opens;
  } cases[] = {{"a sound card", "disk", true},
               {"none to be had", "no_such_driver", false},
               {"no card for ALSA", "alsa", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string raw = dir.path + "/" + c.driver + ".raw";
    std::vector<std::string> env = DiskAudio(raw);
    env[1] = std::string("SDL_AUDIODRIVER=") + c.driver;
    env.push_back("ALSA_CONFIG_PATH=" + no_card);
    const GameRun run =
        RunProgram(ROPEWICK_GAME_EXE, {"--input", quit, "--data-dir", dir.path + "/data"}, env);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::size_t shown = run.err.find("first picture shown");
    ASSERT_NE(shown, std::string::npos) << run.err;
    EXPECT_EQ(fs::exists(raw), c.opens) << run.err;
    const std::size_t off = run.err.find("sound is off for this run");
    if (c.opens) {
      EXPECT_EQ(off, std::string::npos) << run.err;
    } else {
      ASSERT_NE(off, std::string::npos) << run.err;
      EXPECT_GT(off, shown) << run.err;
      EXPECT_EQ(run.err.find("ALSA lib"), std::string::npos) << run.err;
      std::size_t audio_lines = 0;
      for (auto at = run.err.find("[warning] audio"); at != std::string::npos;
           at = run.err.find("[warning] audio", at + 1))
        ++audio_lines;
      EXPECT_EQ(audio_lines, 1u) << "one line says it: " << run.err;
    }
  }
}

TEST(SoundGame, WithoutADisplayTheGameSaysSoBeforeOpeningASoundDevice) {
  TempDir dir;
  const std::string raw = dir.path + "/audio.raw";
  std::vector<std::string> env = DiskAudio(raw);
  // No driver asked for and no display to find: SDL falls back to one that shows nothing.
  env[0] = "SDL_VIDEODRIVER";
  env.insert(env.end(), {"DISPLAY=", "WAYLAND_DISPLAY="});
  const GameRun run = RunProgram(ROPEWICK_GAME_EXE, {"--data-dir", dir.path + "/data"}, env);
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_NE(run.err.find("ropewick: no display to open a window on"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("audio"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(raw)) << run.err;
}

}  // namespace
}  // namespace rw::test
