#pragma once
// The iOS bridge: a stub that keeps the score bookkeeping and sends nothing.

#include <string>

#include "bridge/phone_interface.h"

namespace rw {
class GameObject;
}

class IphoneInterface : public PhoneInterface {
 public:
  // Template of the GameCenter object that init() makes.
  std::string GameCenter_link = "GameCenter";
  rw::GameObject* GameCenterObj = nullptr;

  void init();
  void SubmitScoreAuto(int index);
  void ShowLeaderBoard() {}
  void OpenRatePage() {}
  void ShowFeedBack() {}
  void ShowFaceBook() {}
  void ShowWindows(const std::string& title, const std::string& content) {
    (void)title, (void)content;
  }
  void GetNetWorkState() {}
  void ShowMoreGame();
  void OpenAppleAppPage(const std::string& appleId);
  // The controller's ad operations are empty in this game, so these do nothing either.
  void HideAd() {}
  void ShowAd() {}
  void ShowInterstitial() {}
  void SaveScoreData(const std::string& data);
  void SaveStarData(const std::string& data);
};
