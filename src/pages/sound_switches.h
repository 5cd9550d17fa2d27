#pragma once
// SoundSwitches: the music, effects and vibration switches of the menu and
// the pause window. Each is a round button that shows whether it is on (a
// coloured face) or off (grey, struck through); a tap turns it over,
// remembers it in the preferences (GameData::kMusicOnKey, kSoundOnKey,
// kVibrateOnKey) and mutes or unmutes the controller's player at once.
// --mute still silences the whole run whatever the switches say; the
// vibration (a rope sticking) is felt only where the host can vibrate.

#include <string>

#include "engine/behaviour.h"

class GameButton;
class GameControl;

class SoundSwitches : public rw::Behaviour {
 public:
  // Listens to the buttons (any may be null) and shows the stored state.
  void Bind(GameButton* music, GameButton* sound, GameButton* vibrate);
  // Both pictures from GameData::music and GameData::sound.
  void Show();
  void MusicHandle();
  void SoundHandle();
  void VibrateHandle();

  // The stored flags applied to the controller's players (also at start-up).
  static void Apply(GameControl* control);

  GameButton* Music = nullptr;
  GameButton* Sound = nullptr;
  GameButton* Vibrate = nullptr;

 private:
  void Flip(bool& flag, const char* key);
};
