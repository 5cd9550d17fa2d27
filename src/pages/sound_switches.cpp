/*
 * Keeps the three switch buttons, the flags in GameData and the two sound players in step. Bind
 * stores the buttons and hooks their releases; a release goes through Flip, which changes one
 * flag, saves it, applies it and redraws the pictures.
 */
#include "pages/sound_switches.h"

#include "data/game_config.h"
#include "data/game_data.h"
#include "engine/engine.h"
#include "pages/game_control.h"
#include "pages/game_scene.h"
#include "sound/sound_base.h"
#include "stage/event_handler.h"
#include "stage/events.h"
#include "stage/game_button.h"

namespace {

void ShowSwitch(GameButton* button, const std::string& name, bool on) {
  if (!button) return;
  rw::GameObject* o = button->gameObject();
  if (!o->renderer()) return;
  // With on true, "switch_music" becomes "switch_music_on"; when the lookup gives 0 the button
  // keeps the picture it has.
  const rw::TextureId id = o->engine().textures().Find(name + (on ? "_on" : "_off"));
  if (id != 0) o->renderer()->texture = id;
}

}  // namespace

void SoundSwitches::Bind(GameButton* music, GameButton* sound, GameButton* vibrate) {
  Music = music;
  Sound = sound;
  Vibrate = vibrate;
  ListenRelease(Vibrate, this, &SoundSwitches::VibrateHandle);
  ListenRelease(Music, this, &SoundSwitches::MusicHandle);
  ListenRelease(Sound, this, &SoundSwitches::SoundHandle);
  Show();
}

void SoundSwitches::Show() {
  ShowSwitch(Music, "switch_music", GameData::music);
  ShowSwitch(Sound, "switch_sound", GameData::sound);
  ShowSwitch(Vibrate, "switch_vibrate", GameData::vibrate);
}

void SoundSwitches::Apply(GameControl* control) {
  if (!control) return;
  if (control->Music) control->Music->SetHeard(GameData::music);
  if (control->Sound) control->Sound->SetHeard(GameData::sound);
}

void SoundSwitches::Flip(bool& flag, const char* key) {
  // flag refers to the GameData field itself, so it has to change before Apply and Show, which
  // read it there. Apply in turn precedes the click, so the effects player has its new setting
  // when PlaySound is called.
  flag = !flag;
  GameData::SaveIntPrefs(key, flag ? 1 : 0);
  GameControl* control = SceneController(gameObject()->engine());
  Apply(control);
  Show();
  // The click is heard when effects are on (just turned on included).
  if (control && control->Sound) control->Sound->PlaySound(GameConfig::BubbleClip, 1, 0);
}

void SoundSwitches::MusicHandle() {
  Flip(GameData::music, GameData::kMusicOnKey);
}

void SoundSwitches::SoundHandle() {
  Flip(GameData::sound, GameData::kSoundOnKey);
}

void SoundSwitches::VibrateHandle() {
  Flip(GameData::vibrate, GameData::kVibrateOnKey);
}
