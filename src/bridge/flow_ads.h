#pragma once
// FlowAds: the cross-promotion banner, a small pulsing icon of another app
// of the maker shown on the menu, game-over and high-score pages. The app
// comes from the game service (GameData::flowtui_appleId, flowtujian_icon);
// the icon is loaded through the resource loader (cache first, then the
// web server). A press opens the app's store page and retires the banner
// for that app for good (preference flowtui_appleId + "_flowtui" = 1).
//
// States: idle (no loader) -> loading (Init with CanShow) -> loaded, hidden
// -> shown (ShowFlowAds with network) -> hidden again (HideFlowAds) or
// retired (press). A failed load stays in loading for the process.

#include <string>

#include "stage/base_sprite_anim.h"

class GameButton;
class GameControl;
class UHttp;

class FlowAds : public BaseSpriteAnim {
 public:
  // Template of the icon loader.
  std::string UHttp_link = "UHttp";
  // The loader, made on the first Init that may show; kept for the process.
  UHttp* Http = nullptr;
  // The press area.
  GameButton* ImageButton = nullptr;
  // The object that shows the icon (its renderer gets the texture).
  rw::GameObject* Image = nullptr;
  // The icon has been loaded and the banner may be shown.
  bool loadAds = false;
  GameControl* Control = nullptr;

  // Start step: hides Image.
  void Start() override;
  // Starts loading the icon when the banner may be shown at all.
  void Init();
  // A banner app is named, not retired, and the network is not known to be down.
  bool CanShow();
  // Shows the loaded banner at design (xx, yy), or starts loading.
  void ShowFlowAds(float xx, float yy);
  void HideFlowAds();
  void loadCompletedHandle();
  void loadErrorHandle() {}
  // Opens the store page and retires the banner for this app.
  void PressFlowAdsHandle();
  // Whether the banner is on screen and takes presses.
  bool IsShown() const;
};
