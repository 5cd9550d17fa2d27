#pragma once
// PageInterface: the base of the four pages (menu, play, game over, high
// score). It holds the link back to the controller, the page's index and
// name, the once-only initialisation flag and the page's popup, the button
// handlers every page shares (music, sound, feedback, Facebook) and the two
// rationed prompts (rate this app, recommended app) built as popups.
//
// Nothing here is virtual: each page kind declares its own OnInit (with a
// parameter table), Dispose, DrawsUpdate and draw, and the controller calls
// the operation of the page's concrete kind (see pages/page_kinds.h).
//
// A page kind's own operations follow this contract:
//   OnInit(game, PAGE_INDEX, Para): return at once when `init` is set; set
//     `init` and `PageName`; PageInterface::OnInit(game, PAGE_INDEX) (these
//     three steps are BeginOnInit); then the kind's own set-up.
//   Dispose(): the kind's own clean-up, then PageInterface::Dispose().

#include <string>

#include "engine/value.h"
#include "stage/adapte_interface.h"

class GameControl;
class Popup;

class PageInterface : public AdapteInterface {
 public:
  // Least time between two rate prompts / two recommended-app prompts, in
  // the coarse seconds of publicMethods::GetTimes.
  static int PopRateTime;
  static int PopTuiTime;
  static void ResetStatics();

  // Template of the popup the prompts instantiate.
  std::string PopUp_link = "Popup";
  // The popup this page shows; at most one at a time. It is a child of the
  // page's scene object, so it goes with the page.
  Popup* PopupObj = nullptr;
  // Set by the kind's OnInit on its first run.
  bool init = false;
  std::string PageName = "PageInterface";
  // The controller; set by OnInit, cleared by Dispose.
  GameControl* Control = nullptr;
  int PAGE_INDEX = 0;

  // Stores the controller and the page index; nothing else.
  void OnInit(GameControl* game, int PAGE_INDEX);
  // Clears Control and destroys the page's scene object with all its
  // children (an open popup and the page's figure go with it).
  void Dispose();

  // Apply the stored music / sound flag to the controller's players.
  void MusicSelectHandle();
  void SoundSelectHandle();
  // Click sound, then the bridge opens the feedback / Facebook page
  // (Android and iPhone only).
  void FeedBackHandle();
  void FaceBookHandle();

  // --- Prompts (page_prompts.cpp)
  // The rate prompt (iPhone only) when its conditions hold; Show skips the random draw.
  void ShowPopUpRate(bool Show);
  // Network and time check of the rate prompt; records the time when it allows.
  bool EnablePopRate();
  // The recommended-app prompt when its conditions hold; Show skips the random draw.
  void showTuijianApp(bool Show);
  bool EnablePopTui();
  // A recommended app is named and has not been viewed.
  bool enableTuijian();
  // Remembers the choice and opens the recommended app's store page.
  void viewTuijianApp();
  void ShowThanksPop();
  // Called by the popup after its out-animation: disposes it and acts on
  // the pressed button's name ("like", "nolike", "view", "close").
  void PopUpCloseHandle(const std::string& ButtonName);

 protected:
  // The first steps of every kind's OnInit: false when the page is already
  // initialised (a later OnInit changes nothing); else sets `init` and
  // `PageName` = page_name and runs the base OnInit.
  bool BeginOnInit(GameControl* game, int index, const char* page_name);
  // The click sound on the controller's sound player.
  void PlayClick();

 private:
  // Instantiates the popup under the page and opens it with rows; false
  // when the popup could not be opened (then PopupObj stays null).
  bool OpenPopup(const std::string& layout);
};
