#pragma once
// GameControl: the single controller of the game's one scene. Its start-up
// initialises the game data and the native bridge, fits the camera,
// prepares the banner, shows the menu and schedules the online check 0.3 s
// later. It is the only place where pages are created and destroyed: a page
// change instantiates the new page beside the shown one, slides the camera
// over in 0.5 s, then disposes the old page, puts page and camera back at
// the origin and initialises the new page. Focus loss and quit submit a
// pending score.
//
// A page change asked for while a slide is still running is ignored (the
// leaving page's buttons still answer during the slide), so no page is ever
// left behind.

#include <string>
#include <vector>

#include "engine/value.h"
#include "stage/adapte_interface.h"
#include "stage/event_dispatcher.h"

class CEvent;
class FlowAds;
class IntervalTimer;
class MusicManage;
class ScreenAdaptation;
class SoundManage;
class PageInterface;

class GameControl : public EventDispatcher {
 public:
  // Page indices; the page with index i is element i - 1 of Pages.
  static int MENU_INDEX;
  static int MAIN_INDEX;
  static int OVER_INDEX;
  static int HIGH_INDEX;
  // Index of the page being entered or shown (0 before the first page).
  static int GAME_STATE;
  // Index of the previous page.
  static int GAME_BEFORE_STATE;
  static void ResetStatics();

  // --- Set by the scene (template names and scene references)
  std::string AndInterface = "AndInterface";
  std::string IpInterface = "IpInterface";
  FlowAds* FlowAdsObject = nullptr;
  // Page templates in the order menu, play, game over, high score.
  std::vector<std::string> Pages{"MenuPage", "MainPage", "OverPage", "HighPage"};
  ScreenAdaptation* CameraObject = nullptr;
  MusicManage* Music = nullptr;
  SoundManage* Sound = nullptr;
  std::string Time_link = "Timer";

  GameControl();

  // The start-up sequence (once, when the scene starts).
  void Start() override;
  // The "replay" setting's run, read and handed to the play page, which the
  // game then starts on; false (and why, in the report) when there is none
  // or it cannot be played.
  static bool TakeReplay();
  // The start-up step that runs once per process, from Start: the bridge
  // object is instantiated from the platform's template (and_link or
  // ip_link), stored in GameData::GameInterface, initialised and given
  // `control`; then the stored values are loaded. Parts of the game
  // started without a controller (the play page's tests) call it too, so
  // the bridge they talk to is the game's own.
  static void StartProcessOnce(rw::Engine& engine, GameControl* control,
                               const std::string& and_link, const std::string& ip_link);

  // Forward page change: the new page slides in from the right. An absent
  // table is replaced by an empty one. Ignored while a slide runs.
  void GoToPage(int Page_id, rw::TableRef Para);
  // Backward page change: the new page slides in from the left.
  void BackToPage(int Page_id, rw::TableRef Para);
  // "menu": BackToPage(MENU_INDEX, Para); any other string does nothing.
  void BackChangePage(const std::string& page, rw::TableRef Para);
  // GoToPage(MAIN_INDEX, empty table); lev is not used.
  void LevelSelectHandle(int lev);
  // With move: MoveScene(MoveDirect, Para); without: finish the change.
  void ChangeScene(bool move, const std::string& MoveDirect, rw::TableRef Para);
  // Instantiates the new page and starts the slide; direct "Come" or "Back".
  void MoveScene(const std::string& direct, rw::TableRef Para);
  // Named message at the end of the camera slide.
  void ChangeSceneComplete(rw::TableRef Para);
  // Disposes the page being left (hiding the banner first).
  void ChearBeforeScene();
  // Initialises the new page with its concrete kind's OnInit.
  void InitCurentScene(rw::TableRef Para);
  // Named message from the start-up timer: the online check.
  void CheckServiceData();
  // Data listener for "Event_UpdateComplete" on the bridge.
  void UpdateVellOnlineComplete(CEvent& C_data);

  void OnApplicationFocus(bool focusStatus) override;
  void OnApplicationQuit() override;

  // Ads are shown and hidden through the game data facade instead.
  void CreateAd() {}
  void ShowAd() {}
  void HideAd() {}
  void ShowInterstitial() {}

  // The page shown (or being entered), or null.
  PageInterface* CurrentPage() const;
  // Whether a slide is running (the page being left is still alive).
  bool IsSliding() const;
  // GoToPage and BackToPage: direct is "Come" (from the right) or "Back".
  void ChangePage(int Page_id, rw::TableRef Para, const char* direct);
  // Number of live page scene objects under the controller.
  int LivePageCount() const;

 private:
  // Submits a pending score to the online service.
  void SavePendingScore();
  // Start-up steps 5 and 6: the camera is fitted, the banner prepares itself.
  void OnStartAdapters();
  // The camera's scene object (the slide moves it), or null.
  rw::GameObject* CameraSceneObject() const;
  void HideBanner();

  rw::ObjectRef PreGameView;
  rw::ObjectRef CurGameView;
  IntervalTimer* DelayTimer = nullptr;
  IntervalTimer* UpdateEventTimer = nullptr;
};
