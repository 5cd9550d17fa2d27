/*
 * Turns the pause window's buttons into one answer for the page in Game. Each handler calls Close
 * with its type, Hide starts the closing, and WindowsOut sends the type on as the message
 * PauseWinCloseHandle.
 */
#include "pages/pausewin.h"

#include "data/game_config.h"
#include "data/game_data.h"
#include "engine/engine.h"
#include "pages/game_control.h"
#include "pages/page_interface.h"
#include "sound/sound_base.h"
#include "stage/base_sprite_anim.h"
#include "stage/events.h"
#include "stage/game_button.h"

Pausewin::Pausewin() {
  IOType = 1;
  windows_in_ = [this] { WindowsIn(); };
  windows_out_ = [this](const std::string& Type) { WindowsOut(Type); };
}

void Pausewin::WindowsIn() {
  GameData::ShowInterstitial();
  if (PauseTxt) PauseTxt->init(rw::ParamTable::Make({{"Type", 3}}));
  ListenRelease(Black, this, &Pausewin::ClosePaused);
  ListenRelease(Resume, this, &Pausewin::ClosePaused);
  ListenRelease(Restart, this, &Pausewin::RestartHandle);
  ListenRelease(Menu, this, &Pausewin::MenuHandle);
}

void Pausewin::Close(const char* type, bool click) {
  // The first choice wins: after Restart, a press on Menu while the window closes returns here,
  // and the page still gets kRestart. Nothing in this code clears closing_ again.
  if (closing_) return;
  closing_ = true;
  if (click && Game && Game->Control && Game->Control->Sound)
    Game->Control->Sound->PlaySound(GameConfig::BubbleClip, 1, 0);
  Hide(type);
}

void Pausewin::ClosePaused() {
  Close(kResume, false);
}

void Pausewin::RestartHandle() {
  Close(kRestart, true);
}

void Pausewin::MenuHandle() {
  Close(kMenu, true);
}

void Pausewin::WindowsOut(const std::string& Type) {
  // Without a page there is nobody to tell, so the choice is dropped.
  if (!Game) return;
  gameObject()->engine().SendMessage(Game->gameObject(), "PauseWinCloseHandle", rw::Value(Type),
                                     true);
}
