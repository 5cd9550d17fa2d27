#pragma once
// Pausewin: the play page's pause window. When it has finished opening it
// asks for an interstitial ad, starts its animated caption and listens for
// a tap on its surface (Black), which closes it. When it has closed it tells
// its page with the named message "PauseWinCloseHandle" (argument: the
// close type, a string) on the page's scene object; the play page answers
// by disposing the window and ending the pause.

#include <string>

#include "pages/windows_base.h"

class BaseSpriteAnim;
class GameButton;

class Pausewin : public WindowsBase {
 public:
  Pausewin();

  BaseSpriteAnim* PauseTxt = nullptr;
  GameButton* Black = nullptr;

  bool init() { return WindowsBase::init(); }
  void WindowsIn();
  void ClosePaused();
  void WindowsOut(const std::string& Type);
  void Dispose() { WindowsBase::Dispose(); }
};

// newRecord: the new-record window; the play page instantiates, shows and
// destroys it.
class newRecord : public rw::Behaviour {
 public:
  void init() {}
};
