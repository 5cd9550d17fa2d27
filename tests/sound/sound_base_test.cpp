// Sound effects by id with repeat suppression, pause, mute and the music
// player, heard through the recording audio device.

#include "sound/sound_base.h"

#include <gtest/gtest.h>

#include "platform/services.h"
#include "support/engine_fixture.h"

namespace {

class SoundTest : public rw::test::EngineTest {
 protected:
  // The recording device is installed before the sound object exists, so whatever that object
  // plays from its first step on is recorded.
  SoundTest() {
    rw::GetServices().audio = &device;
    sound = engine.CreateObject("Sound")->AddBehaviour<SoundManage>();
    UseGameClips(*sound);
    RunFrames(1);  // the start step; engine time leaves 0
    RunFrames(1);
  }
  // The services are global and outlive this fixture, so the pointer must be cleared before the
  // device member is destroyed.
  ~SoundTest() override { rw::GetServices().audio = nullptr; }
  int Plays(const char* clip) const { return device.CountPlays(clip); }

  rw::RecordingAudioDevice device;
  SoundManage* sound;
};

// A wait of 0 holds nothing back: three calls in the same instant give three plays, 12 events for
// the four ids. Ids 0 and 5 add no event, and even a wait of 0.5 s does not start the handler for
// an unknown id.
TEST_F(SoundTest, EachIdPlaysItsClipAndUnknownIdsNothing) {
  const struct {
    int id;
    const char* clip;
  } cases[] = {{1, "new_record"}, {2, "bubble"}, {3, "game_over"}, {4, "shoot"}};
  for (const auto& c : cases) {
    for (int i = 0; i < 3; ++i) sound->PlaySound(c.id, 1, 0);
    EXPECT_EQ(Plays(c.clip), 3) << c.id;
  }
  sound->PlaySound(0, 1, 0);
  sound->PlaySound(5, 1, 0.5f);
  EXPECT_EQ(device.events().size(), 12u);
  EXPECT_FALSE(sound->isRunning());
}

// The repeat at 0.3 s falls inside the 0.5 s wait and is dropped. At 0.6 s the handler has removed
// the id from WaitHash, so the same call plays again.
TEST_F(SoundTest, WaitSuppressesRepeatsUntilAnUpdateFreesTheId) {
  sound->PlaySound(2, 1, 0.5f);
  RunFor(0.3);
  sound->PlaySound(2, 1, 0.5f);
  EXPECT_EQ(Plays("bubble"), 1);
  EXPECT_TRUE(sound->isRunning());
  RunFor(0.3);
  EXPECT_TRUE(sound->WaitHash->empty());
  sound->PlaySound(2, 1, 0.5f);
  EXPECT_EQ(Plays("bubble"), 2);
  EXPECT_FLOAT_EQ(device.events().back().volume, 1);
  RunFor(1);
  EXPECT_FALSE(sound->isRunning());  // the handler ends once it finds nothing waiting
}

TEST_F(SoundTest, OneIdIsFreedPerUpdate) {
  sound->PlaySound(1, 1, 0.2f);
  sound->PlaySound(3, 1, 0.2f);
  RunFor(0.2);
  // Both waits are over; handler calls are 0.02 s apart at most, so step frame by frame.
  while (sound->WaitHash->size() == 2) RunFrames(1, 30);
  // A frame at 30 a second is longer than the handler's gap, so the handler runs once in each. The
  // loop ends on the first frame that frees anything, and one id must still be waiting then.
  EXPECT_EQ(sound->WaitHash->size(), 1u);
  RunFrames(1, 30);
  EXPECT_TRUE(sound->WaitHash->empty());
}

TEST_F(SoundTest, PauseFreesEveryIdAndStopsTheSource) {
  sound->PlaySound(2, 1, 5);
  sound->PlaySound(4, 1, 5);
  sound->Pause();
  EXPECT_TRUE(sound->WaitHash->empty());
  EXPECT_FALSE(sound->isRunning());
  EXPECT_EQ(device.events().back().kind, rw::AudioEventKind::Stop);
  // No time has passed since the 5 s waits began, so these can play only because Pause() emptied
  // WaitHash.
  sound->PlaySound(2, 1, 5);
  sound->PlaySound(4, 1, 5);
  EXPECT_EQ(Plays("bubble"), 2);
  EXPECT_EQ(Plays("shoot"), 2);
}

// Pause() and Resume() must not lift the mute. A muted sound is still sent to the device, marked
// as not audible, and its wait still suppresses the repeat.
TEST_F(SoundTest, MutedSourceStaysMutedAndStillCountsWaits) {
  sound->Mute();
  sound->Pause();
  sound->Resume();
  sound->PlaySound(2, 1, 0.5f);
  sound->PlaySound(2, 1, 0.5f);
  EXPECT_EQ(Plays("bubble"), 1);
  EXPECT_FALSE(device.events().back().audible);
  EXPECT_TRUE(sound->audio.mute());
  sound->UnMute();
  sound->PlaySound(4, 0.5f, 0);
  EXPECT_TRUE(device.events().back().audible);
}

TEST_F(SoundTest, MusicLoopsFromResumeUntilPause) {
  auto* music = engine.CreateObject("Music")->AddBehaviour<MusicManage>();
  UseGameMusic(*music, 0.5f);
  RunFrames(1);
  music->Resume();
  EXPECT_EQ(Plays("music"), 1);
  EXPECT_EQ(device.voice_count(), 1u);
  // Room for 12 seconds at 44100 frames a second with two floats per frame; Mix() is given the
  // number of frames, not of floats.
  std::vector<float> buffer(2 * 44100 * 12);
  device.Mix(buffer.data(), 44100 * 12);  // longer than the loop: it goes on
  EXPECT_EQ(device.voice_count(), 1u);
  music->Pause();
  EXPECT_EQ(device.voice_count(), 0u);
}

}  // namespace
