// The mixer, the recording device, audio sources and the synthesizer.

#include "platform/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/desktop_backend.h"
#include "platform/services.h"
#include "platform/synth.h"
#include "support/engine_fixture.h"

namespace rw {
namespace {

ClipRef Constant(const char* name, float value, int samples) {
  return std::make_shared<AudioClip>(name, 44100,
                                     std::vector<float>(static_cast<std::size_t>(samples), value));
}

// Clips made by the synthesizer as the game's are, from recipes of this
// test's own.
void AddTestRecipes() {
  static constexpr SynthRecipe kRecipes[] = {
      {"test_loop", 1.0f,
       [] {
         SynthBuilder b;
         b.Add({0, 1.0f, FixedPitch(Midi(57)), Wave::Triangle, 0.3f, 0.01f, 0});
         b.Noise(0.5f, 0.1f, 0.2f, 0.02f, 3);
         return b.Finish();
       }},
      {"test_whip", 0.18f,
       [] {
         SynthBuilder b;
         b.Add({0, 0.18f, [](float t) { return 1400.0f - 6000.0f * t; }, Wave::Square, 0.4f});
         return b.Finish();
       }},
      {"test_blip", 0.12f,
       [] {
         SynthBuilder b;
         b.Add({0, 0.12f, FixedPitch(660), Wave::Sine, 0.5f});
         return b.Finish();
       }},
  };
  AddSynthRecipes(kRecipes);
}

std::vector<float> MixFrames(AudioDevice& device, int frames) {
  std::vector<float> out(static_cast<std::size_t>(frames) * 2, 9.0f);
  device.Mix(out.data(), frames);
  return out;
}

TEST(MixerTest, OneShotsOverlapAndEnd) {
  RecordingAudioDevice device;
  const SourceId s = device.CreateSource();
  device.PlayOneShot(s, Constant("a", 0.25f, 100), 1.0f);
  device.PlayOneShot(s, Constant("b", 0.5f, 50), 0.5f);
  const std::vector<float> out = MixFrames(device, 120);
  EXPECT_FLOAT_EQ(out[0], 0.5f);  // 0.25 + 0.5 * 0.5, both channels
  EXPECT_FLOAT_EQ(out[1], 0.5f);
  EXPECT_FLOAT_EQ(out[2 * 60], 0.25f);
  EXPECT_FLOAT_EQ(out[2 * 110], 0.0f);
  EXPECT_EQ(device.voice_count(), 0u);
}

TEST(MixerTest, OwnClipLoopsUntilStopped) {
  RecordingAudioDevice device;
  const SourceId s = device.CreateSource();
  device.SetClip(s, Constant("music", 0.2f, 30), true, 1.0f);
  device.Play(s);
  device.Play(s);  // a second Play restarts, it does not double
  const std::vector<float> out = MixFrames(device, 100);
  EXPECT_FLOAT_EQ(out[2 * 95], 0.2f);
  EXPECT_EQ(device.voice_count(), 1u);
  device.PlayOneShot(s, Constant("shot", 0.1f, 1000), 1.0f);
  device.Stop(s);
  EXPECT_EQ(device.voice_count(), 0u);
}

TEST(MixerTest, MutedSourceIsSilentButRecorded) {
  RecordingAudioDevice device;
  const SourceId quiet = device.CreateSource();
  const SourceId loud = device.CreateSource();
  device.SetMute(quiet, true);
  device.PlayOneShot(quiet, Constant("q", 0.5f, 10), 1.0f);
  device.PlayOneShot(loud, Constant("l", 0.3f, 10), 1.0f);
  EXPECT_FLOAT_EQ(MixFrames(device, 5)[0], 0.3f);
  device.SetMasterMute(true);
  EXPECT_FLOAT_EQ(MixFrames(device, 5)[0], 0.0f);
  EXPECT_EQ(device.CountPlays("q"), 1);
  const auto& e = device.events();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].kind, AudioEventKind::Mute);
  EXPECT_FALSE(e[1].audible);
  EXPECT_TRUE(e[2].audible);
}

// A clip made on demand: its length is known at once, its samples are made
// once, when mixing first needs them; a device that only records never
// makes them (a headless run synthesizes no sound).
TEST(MixerTest, AClipIsMadeOnlyWhenItsSamplesAreMixed) {
  std::atomic<int> made{0};
  auto clip = std::make_shared<AudioClip>("lazy", 44100, 40, [&made] {
    ++made;
    return std::vector<float>(40, 0.5f);
  });
  EXPECT_EQ(clip->size(), 40u);
  EXPECT_FALSE(clip->ready());
  RecordingAudioDevice device;
  GetServices().audio = &device;
  {
    AudioSource source;
    source.SetClip(clip, true);
    source.Play();
    source.PlayOneShot(clip, 1.0f);
  }
  GetServices().audio = nullptr;
  EXPECT_EQ(made, 0);
  EXPECT_EQ(device.CountPlays("lazy"), 2);

  const SourceId s = device.CreateSource();
  device.PlayOneShot(s, clip, 1.0f);
  EXPECT_FLOAT_EQ(MixFrames(device, 10)[0], 0.5f);
  EXPECT_TRUE(clip->ready());
  EXPECT_FLOAT_EQ(MixFrames(device, 10)[0], 0.5f);
  EXPECT_EQ(made, 1);

  // Two threads asking at once (the sound card's maker and the game's) make it once.
  auto racing = std::make_shared<AudioClip>("racing", 44100, 40, [&made] {
    ++made;
    return std::vector<float>(30, 0.25f);  // short: the rest is silence
  });
  std::thread other([&] { EXPECT_EQ(racing->samples().size(), 40u); });
  EXPECT_EQ(racing->samples().size(), 40u);
  other.join();
  EXPECT_EQ(made, 2);
  EXPECT_EQ(racing->samples().back(), 0.0f);
}

TEST(MixerTest, LoudSumIsClamped) {
  RecordingAudioDevice device;
  const SourceId s = device.CreateSource();
  for (int i = 0; i < 4; ++i) device.PlayOneShot(s, Constant("x", 0.9f, 10), 1.0f);
  EXPECT_FLOAT_EQ(MixFrames(device, 1)[0], 1.0f);
}

class AudioSourceTest : public test::EngineTest {
 protected:
  AudioSourceTest() {
    AddTestRecipes();
    GetServices().audio = &device;
  }
  ~AudioSourceTest() override { GetServices().audio = nullptr; }
  RecordingAudioDevice device;
};

TEST_F(AudioSourceTest, RecordsEngineTimeAndKeepsItsMute) {
  AudioSource source;
  RunFor(0.5);
  source.SetMute(true);
  source.SetClip(SynthClip("test_loop"), true);
  source.Play();
  source.Stop();
  source.Play();
  EXPECT_TRUE(source.mute());
  EXPECT_TRUE(device.IsMuted(source.id()));
  ASSERT_EQ(device.CountPlays("test_loop"), 2);
  EXPECT_NEAR(device.events().back().time, 0.5 - 1.0 / 60, 1e-6);
  EXPECT_FALSE(device.events().back().audible);
}

TEST_F(AudioSourceTest, FinishedClipsAreDroppedWithoutMixing) {
  AudioSource source;
  RunFrames(1);
  for (int i = 0; i < 50; ++i) {
    source.PlayOneShot(SynthClip("test_whip"), 1.0f);
    RunFor(0.25);  // longer than the clip
  }
  EXPECT_LE(device.voice_count(), 1u);
  EXPECT_EQ(device.CountPlays("test_whip"), 50);
}

TEST(MixerTest, ALongRunKeepsCountsNotEveryCall) {
  // As 36,000 page changes do: each page makes its source, plays and goes.
  RecordingAudioDevice device;
  const SourceId kept = device.CreateSource();
  const ClipRef click = Constant("bubble", 0.1f, 10);
  for (int page = 0; page < 36000; ++page) {
    const SourceId s = device.CreateSource();
    device.PlayOneShot(s, click, 1.0f);
    if (page % 100 == 0) device.PlayOneShot(kept, click, 1.0f);
    device.DestroySource(s);
  }
  EXPECT_LE(device.events().size(), 2 * RecordingAudioDevice::kKeptEvents);
  EXPECT_GE(device.events().size(), RecordingAudioDevice::kKeptEvents);
  EXPECT_EQ(device.events().back().source, kept + 36000);  // the latest call is kept
  EXPECT_EQ(device.CountPlays("bubble"), 36360);
  EXPECT_EQ(device.CountOneShots(kept, "bubble"), 360);
  EXPECT_EQ(device.CountOneShots(kept + 1, "bubble"), 0);  // a source that went
}

TEST(AudioSourceNoDeviceTest, DoesNothingWithoutADevice) {
  AddTestRecipes();
  GetServices().audio = nullptr;
  AudioSource source;
  source.PlayOneShot(SynthClip("test_whip"), 1.0f);
  source.SetMute(true);
  EXPECT_EQ(source.id(), 0);
  EXPECT_TRUE(source.mute());
}

TEST(AudioDeviceTest, SoundCardDeviceOpensOnSdlOrFallsBackToSilence) {
  AddTestRecipes();
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // SDL's own silent driver, with its audio thread
  std::unique_ptr<AudioDevice> card = OpenAudioDevice(false);
  ASSERT_TRUE(card);
  EXPECT_EQ(dynamic_cast<RecordingAudioDevice*>(card.get()), nullptr);
  const SourceId s = card->CreateSource();
  card->SetClip(s, SynthClip("test_loop"), true, 0.5f);
  card->Play(s);
  card->PlayOneShot(s, SynthClip("test_blip"), 1.0f);
  card.reset();  // closes while the audio thread may be mixing
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::unique_ptr<AudioDevice> none = OpenAudioDevice(false);
  EXPECT_NE(dynamic_cast<RecordingAudioDevice*>(none.get()), nullptr);
  ::unsetenv("SDL_AUDIODRIVER");
  EXPECT_NE(dynamic_cast<RecordingAudioDevice*>(OpenAudioDevice(true).get()), nullptr);
}

// The recipes: a name keeps its first recipe, the names keep their order.
TEST(SynthTest, RecipesAreKnownByNameInTheOrderAdded) {
  AddTestRecipes();
  static constexpr SynthRecipe kAgain[] = {
      {"test_blip", 3.0f, [] { return SynthBuilder().Finish(); }},
      {"test_later", 0.05f, [] { return SynthBuilder().Finish(); }},
  };
  AddSynthRecipes(kAgain);
  EXPECT_NEAR(SynthClip("test_blip")->seconds(), 0.12, 1e-3);
  EXPECT_NEAR(NewSynthClip("test_blip")->seconds(), 0.12, 1e-3);
  std::vector<std::string> names = SynthClipNames();
  names.erase(std::remove_if(names.begin(), names.end(),
                             [](const std::string& n) { return n.rfind("test_", 0) != 0; }),
              names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"test_loop", "test_whip", "test_blip", "test_later"}));
  EXPECT_EQ(SynthClip("nothing"), nullptr);
  EXPECT_EQ(NewSynthClip("nothing"), nullptr);
}

}  // namespace
}  // namespace rw
