#pragma once
// WindowsBase: the base of the windows a page puts over itself (the pause
// window, the popup). Opening gives the window an identifier from a small
// class-wide registry and animates it in; Hide animates it out. The end of
// each animation is the named message "WindowsIn" / "WindowsOut" (argument:
// the Hide type, a string) on the window's own scene object, which the
// window kinds answer with their own WindowsIn / WindowsOut.
//
// In/out animations by IOType (world units, seconds):
//   1  scale from 0 in 0.4 (ease-out-back) / scale to 0 in 0.4 (ease-in-back)
//   2  move from x 4.8 in 0.5 (ease-out-back) / to x -4.8 in 0.4 after 0.1 (ease-in-back)
//   3  move from y -8 in 0.5 / to y -8 in 0.8 after 0.1 (ease-out-expo)
//   4  move from y 8 in 0.5 / to y 8 in 0.8 after 0.1 (ease-out-expo)
//   other: no animation, and neither message is ever sent.

#include <functional>
#include <string>
#include <vector>

#include "stage/adapte_interface.h"

class PageInterface;

class WindowsBase : public AdapteInterface {
 public:
  WindowsBase();

  // Identifiers below this are drawn from the registry.
  static constexpr int kRegistryIds = 20;
  // Free identifiers (0..19 at load, freed ones appended at the end).
  static std::vector<int> Ids;
  // Identifiers of the open windows.
  static std::vector<int> WinsPool;
  static void ResetStatics();
  static int GetWinNum() { return static_cast<int>(WinsPool.size()); }
  static bool Contain(int w_id);

  // The page that owns the window.
  PageInterface* Game = nullptr;
  int IOType = 1;
  int Id = 0;

  // Takes an identifier and starts the in-animation. Returns false, and
  // opens nothing, when the window needs a drawn identifier and none is free.
  bool init();
  void WindowsIn() {}
  // Starts the out-animation; Type travels to WindowsOut.
  void Hide(const std::string& Type = "");
  void WindowsOut(const std::string& Type) { (void)Type; }
  // Gives the identifier back and destroys the window.
  void Dispose();
  // A window destroyed with its owner, without Dispose, also gives its
  // identifier back, so the registry never runs dry.
  void OnDestroy() override;
  // Whether init took an identifier that Dispose has not given back.
  bool IsOpen() const { return open_; }

 protected:
  // The window kind's own WindowsIn / WindowsOut, called when the
  // animation's message arrives (the base ones do nothing).
  std::function<void()> windows_in_;
  std::function<void(const std::string&)> windows_out_;

 private:
  // Returns the identifier to the registry once.
  void Release();

  bool open_ = false;
};
