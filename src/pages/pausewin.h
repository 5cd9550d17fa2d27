#pragma once
// Pausewin: the play page's pause window. When it has finished opening it
// asks for an interstitial ad, starts its animated caption and listens for
// a tap on its surface (Black) or on Resume, which close it to go on, and
// on Restart and Menu, which close it to leave the run. When it has closed
// it tells its page with the named message "PauseWinCloseHandle" (argument:
// the close type, a string: kResume, kRestart or kMenu) on the page's scene
// object; the play page answers by disposing the window and going on, or
// by ending the run and going to a new run or the menu. The music and
// effects switches work at any time the window is open.

#include <string>

#include "pages/windows_base.h"

class BaseSpriteAnim;
class GameButton;

class Pausewin : public WindowsBase {
 public:
  Pausewin();

  static constexpr const char* kResume = "test";  // the surface's close type, as before
  static constexpr const char* kRestart = "restart";
  static constexpr const char* kMenu = "menu";

  BaseSpriteAnim* PauseTxt = nullptr;
  GameButton* Black = nullptr;
  GameButton* Resume = nullptr;
  GameButton* Restart = nullptr;
  GameButton* Menu = nullptr;

  bool init() { return WindowsBase::init(); }
  void WindowsIn();
  void ClosePaused();
  void RestartHandle();
  void MenuHandle();
  void WindowsOut(const std::string& Type);
  void Dispose() { WindowsBase::Dispose(); }
  // Closing: a second tap while the window shrinks changes nothing.
  bool closing() const { return closing_; }

 private:
  void Close(const char* type, bool click);
  bool closing_ = false;
};

// newRecord: the new-record window; the play page instantiates, shows and
// destroys it.
class newRecord : public rw::Behaviour {
 public:
  void init() {}
};
