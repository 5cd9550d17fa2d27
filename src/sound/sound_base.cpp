/*
 * Plays one-shot effects and music through an audio source and holds back quick repeats of the
 * same sound id. CheckSoundById() enters a sound in WaitHash and starts the per-frame handler,
 * which removes expired entries and stops itself once the map is empty.
 */
#include "sound/sound_base.h"

#include <array>
#include <cstddef>

#include "engine/engine.h"
#include "platform/synth.h"
#include "sound/game_sounds.h"

SoundBase::SoundBase() {
  OnMessage("updateTime", [this](const rw::Value&) { updateTime(); });
}

void SoundBase::Start() {
  DalayTime = 0.02f;
  WaitHash = std::make_unique<std::map<int, SoundUO>>();
}

void SoundBase::Pause() {
  audio.Stop();
  if (WaitHash) {
    RemoveEnterFrame();
    WaitHash->clear();
  }
}

bool SoundBase::CheckSoundById(int SoundId, float WaitTime) {
  // A call before the start step would find no map; it gets one then.
  if (!WaitHash) WaitHash = std::make_unique<std::map<int, SoundUO>>();
  // A refused repeat leaves the entry untouched, so asking again does not lengthen the wait.
  if (WaitHash->count(SoundId) > 0) return false;
  (*WaitHash)[SoundId] = SoundUO{SoundId, gameObject()->engine().time(), WaitTime};
  if (!isRunning()) onEnterFrame("updateTime", nullptr);
  return true;
}

void SoundBase::updateTime() {
  if (!WaitHash || WaitHash->empty()) {
    RemoveEnterFrame();
    return;
  }
  const float now = gameObject()->engine().time();
  for (auto it = WaitHash->begin(); it != WaitHash->end(); ++it) {
    const SoundUO& s = it->second;
    if (s.lastTime != 0 && now - s.lastTime > s.waitTime) {
      // Erasing invalidates the iterator, so the loop ends here; another expired sound stays
      // blocked until a later call.
      WaitHash->erase(it);
      return;
    }
  }
}

void SoundManage::PlaySound(int SoundId, float v, float wait) {
  // The order fixes the ids: id 1 is element 0, so the range check below must precede the lookup.
  const std::array<const rw::ClipRef*, 4> by_id = {&HighScoreClip, &BubbleClip, &GameOverClip,
                                                   &ShootClip};
  if (SoundId < 1 || SoundId > static_cast<int>(by_id.size())) return;
  Play(*by_id[static_cast<std::size_t>(SoundId - 1)], v, wait, SoundId);
}

void SoundManage::Play(const rw::ClipRef& SoundClip, float v, float wait, int SoundId) {
  // With no positive wait the check is skipped and no entry is made, so such sounds can overlap
  // freely.
  if (!(wait > 0) || CheckSoundById(SoundId, wait)) audio.PlayOneShot(SoundClip, v);
}

void UseGameClips(SoundManage& sound) {
  // The recipes have to be registered before clips are requested by name.
  RegisterGameSounds();
  sound.HighScoreClip = rw::SynthClip("new_record");
  sound.BubbleClip = rw::SynthClip("bubble");
  sound.ShootClip = rw::SynthClip("shoot");
  sound.GameOverClip = rw::SynthClip("game_over");
}

void UseGameMusic(MusicManage& music, float volume) {
  RegisterGameSounds();
  music.audio.SetClip(rw::SynthClip("music"), true, volume);
}
