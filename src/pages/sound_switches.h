#pragma once
// SoundSwitches: the music and effects switches of the menu and the pause
// window. Each is a round button that shows whether its sound is on (a
// coloured face) or off (grey, struck through); a tap turns it over,
// remembers it in the preferences (GameData::kMusicOnKey, kSoundOnKey) and
// mutes or unmutes the controller's player at once. --mute still silences
// the whole run whatever the switches say.

#include <string>

#include "engine/behaviour.h"

class GameButton;
class GameControl;

class SoundSwitches : public rw::Behaviour {
 public:
  // Listens to the two buttons (either may be null) and shows the stored
  // state.
  void Bind(GameButton* music, GameButton* sound);
  // Both pictures from GameData::music and GameData::sound.
  void Show();
  void MusicHandle();
  void SoundHandle();

  // The stored flags applied to the controller's players (also at start-up).
  static void Apply(GameControl* control);

  GameButton* Music = nullptr;
  GameButton* Sound = nullptr;

 private:
  void Flip(bool& flag, const char* key);
};
