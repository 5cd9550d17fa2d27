#pragma once
// SoundBase: a display object carrying one audio source, with mute, pause
// and a per-sound repeat suppression: a sound played with a wait time is not
// played again until that time has passed (freed by the per-frame handler
// "updateTime", at most one sound per call). SoundManage plays the effects
// by sound id; MusicManage is the music player.

#include <map>
#include <memory>

#include "platform/audio.h"
#include "stage/sprite.h"

// A sound inside its wait time.
struct SoundUO {
  int id = 0;
  float lastTime = 0;  // engine time it was played; 0 = not yet timed
  float waitTime = 0;  // seconds during which it is not played again
};

class SoundBase : public Sprite {
 public:
  SoundBase();

  // Start step: handler interval 0.02 s and an empty WaitHash.
  void Start() override;
  void Mute() { audio.SetMute(true); }
  void UnMute() { audio.SetMute(false); }
  // Heard while `on`, muted otherwise (a stored sound or music flag).
  void SetHeard(bool on) { audio.SetMute(!on); }
  // Stops the source and frees every waiting sound.
  void Pause();
  // Plays the source's own clip.
  void Resume() { audio.Play(); }
  // The repeat test: false while SoundId waits; otherwise it starts waiting WaitTime seconds.
  bool CheckSoundById(int SoundId, float WaitTime);
  // The per-frame handler that ends wait times.
  void updateTime();

  // Sounds inside their wait time, by sound id; made at the start step.
  std::unique_ptr<std::map<int, SoundUO>> WaitHash;
  // The audio source on this object; its clip is the music for MusicManage.
  rw::AudioSource audio;
};

class SoundManage : public SoundBase {
 public:
  // Sound ids: 1 HighScoreClip, 2 BubbleClip, 3 GameOverClip, 4 ShootClip;
  // any other id plays nothing.
  void PlaySound(int SoundId, float v, float wait);
  // Plays the clip once at volume v over whatever plays, unless wait > 0
  // and the sound id is still inside its wait time.
  void Play(const rw::ClipRef& SoundClip, float v, float wait, int SoundId);

  rw::ClipRef HighScoreClip;
  rw::ClipRef BubbleClip;
  rw::ClipRef ShootClip;
  rw::ClipRef GameOverClip;
};

class MusicManage : public SoundBase {};

// The game's own clips: the four effects on a SoundManage, the music loop
// (looping, at volume) on a MusicManage.
void UseGameClips(SoundManage& sound);
void UseGameMusic(MusicManage& music, float volume = 0.5f);
