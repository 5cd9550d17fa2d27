// The mixer, the recording device, audio sources and the synthesized clips.

#include "platform/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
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
  AudioSourceTest() { GetServices().audio = &device; }
  ~AudioSourceTest() override { GetServices().audio = nullptr; }
  RecordingAudioDevice device;
};

TEST_F(AudioSourceTest, RecordsEngineTimeAndKeepsItsMute) {
  AudioSource source;
  RunFor(0.5);
  source.SetMute(true);
  source.SetClip(SynthClip("music"), true);
  source.Play();
  source.Stop();
  source.Play();
  EXPECT_TRUE(source.mute());
  EXPECT_TRUE(device.IsMuted(source.id()));
  ASSERT_EQ(device.CountPlays("music"), 2);
  EXPECT_NEAR(device.events().back().time, 0.5 - 1.0 / 60, 1e-6);
  EXPECT_FALSE(device.events().back().audible);
}

TEST_F(AudioSourceTest, FinishedClipsAreDroppedWithoutMixing) {
  AudioSource source;
  RunFrames(1);
  for (int i = 0; i < 50; ++i) {
    source.PlayOneShot(SynthClip("shoot"), 1.0f);
    RunFor(0.25);  // longer than the clip
  }
  EXPECT_LE(device.voice_count(), 1u);
  EXPECT_EQ(device.CountPlays("shoot"), 50);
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
  GetServices().audio = nullptr;
  AudioSource source;
  source.PlayOneShot(SynthClip("shoot"), 1.0f);
  source.SetMute(true);
  EXPECT_EQ(source.id(), 0);
  EXPECT_TRUE(source.mute());
}

TEST(AudioDeviceTest, SoundCardDeviceOpensOnSdlOrFallsBackToSilence) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // SDL's own silent driver, with its audio thread
  std::unique_ptr<AudioDevice> card = OpenAudioDevice(false);
  ASSERT_TRUE(card);
  EXPECT_EQ(dynamic_cast<RecordingAudioDevice*>(card.get()), nullptr);
  const SourceId s = card->CreateSource();
  card->SetClip(s, SynthClip("music"), true, 0.5f);
  card->Play(s);
  card->PlayOneShot(s, SynthClip("bubble"), 1.0f);
  card.reset();  // closes while the audio thread may be mixing
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::unique_ptr<AudioDevice> none = OpenAudioDevice(false);
  EXPECT_NE(dynamic_cast<RecordingAudioDevice*>(none.get()), nullptr);
  ::unsetenv("SDL_AUDIODRIVER");
  EXPECT_NE(dynamic_cast<RecordingAudioDevice*>(OpenAudioDevice(true).get()), nullptr);
}

TEST(SynthTest, EveryClipIsAudibleBoundedAndStable) {
  for (const std::string& name : SynthClipNames()) {
    SCOPED_TRACE(name);
    const ClipRef clip = SynthClip(name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, name);
    EXPECT_EQ(clip->sample_rate, kSynthSampleRate);
    EXPECT_GT(clip->seconds(), 0.05);
    EXPECT_LT(clip->seconds(), 12.0);
    float peak = 0;
    for (float s : clip->samples()) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.1f);
    EXPECT_LE(peak, 1.0f);
    // Ends fade to silence, so a clip (or the music's loop seam) never clicks.
    EXPECT_LT(std::fabs(clip->samples().front()), 0.02f);
    EXPECT_LT(std::fabs(clip->samples().back()), 0.02f);
    EXPECT_EQ(SynthClip(name), clip);  // made once
  }
  EXPECT_EQ(SynthClip("nothing"), nullptr);
}

// The browser makes the clips a part at a time between frames; a tap may
// come before all parts are made, and the mixer then makes the rest at once.
TEST(SynthTest, AClipMadeInPartsIsTheClipMadeAtOnce) {
  for (const std::string& name : SynthClipNames()) {
    SCOPED_TRACE(name);
    const std::vector<float> whole = NewSynthClip(name)->samples();
    std::size_t parts = 0;
    for (const ClipRef clip = NewSynthClip(name); clip->MakePart();) ++parts;
    EXPECT_GE(parts, name == "music" ? 50u : 1u) << "a part is a voice, not the whole clip";
    struct Case {
      const char* what;
      std::size_t made;  // parts made before the samples are asked for
    } cases[] = {{"made at once", 0},
                 {"one part first", 1},
                 {"half first", parts / 2},
                 {"every part first", parts + 1}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const ClipRef clip = NewSynthClip(name);
      for (std::size_t i = 0; i < c.made; ++i) clip->MakePart();
      EXPECT_EQ(clip->ready(), c.made > parts);
      ASSERT_EQ(clip->samples().size(), whole.size());
      EXPECT_TRUE(clip->samples() == whole) << "the same samples, bit for bit";
      EXPECT_FALSE(clip->MakePart()) << "nothing is left to make";
    }
  }
  EXPECT_EQ(NewSynthClip("nothing"), nullptr);
}

}  // namespace
}  // namespace rw
