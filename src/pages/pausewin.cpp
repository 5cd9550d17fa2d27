/*
 * Fills the opening and closing hooks of WindowsBase with this window's own steps. The tap
 * listener is added only in the opening hook, so a tap on Black closes the window only after that
 * hook has run.
 */
#include "pages/pausewin.h"

#include "data/game_data.h"
#include "engine/engine.h"
#include "pages/page_interface.h"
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
  if (Black)
    Black->addEventListener(Event::EVENT_MOUSE_UP,
                            EventHandlerFunction(this, &Pausewin::ClosePaused));
}

void Pausewin::ClosePaused() {
  Hide("test");
}

void Pausewin::WindowsOut(const std::string& Type) {
  // The message goes to the page's scene object, so without a page there is nobody to tell.
  if (!Game) return;
  gameObject()->engine().SendMessage(Game->gameObject(), "PauseWinCloseHandle", rw::Value(Type),
                                     true);
}
