// The GameData operations that go through the bridge: the service
// start-up, the score post, the leaderboard submission and the platform
// facade the pages call. Each picks the bridge class by GameData::Platform.

#include "bridge/android_interface.h"
#include "bridge/iphone_interface.h"
#include "data/game_config.h"
#include "data/game_data.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace {

// The bridge viewed as the platform's class; null (logged) when the bridge
// is missing or of the other platform's class, a start-up fault.
template <class T>
T* BridgeAs() {
  // A null GameInterface is valid input here: dynamic_cast gives null for it, so both faults end
  // in the one check below.
  T* bridge = dynamic_cast<T*>(GameData::GameInterface);
  if (!bridge) rw::LogError("bridge", "the bridge object is not set up for this platform");
  return bridge;
}

bool IsAndroid() {
  return GameData::Platform == GameConfig::ANDROID;
}
bool IsIphone() {
  return GameData::Platform == GameConfig::IPHONE;
}

}  // namespace

// The cast to the platform class is what makes this work: the bridge operations are not virtual,
// so a call through GameInterface itself would reach PhoneInterface's empty bodies.
void GameData::SubmitScoreToBridge(int index) {
  if (IsAndroid()) {
    if (auto* b = BridgeAs<AndroidInterface>()) b->SubmitScoreAuto(index);
  } else if (IsIphone()) {
    if (auto* b = BridgeAs<IphoneInterface>()) b->SubmitScoreAuto(index);
  }
}

// activate_bool stays 0 until a first-contact reply is applied, so each call before that asks
// again.
void GameData::RequestWorldData() {
  if (activate_bool == 0) {
    // GameInterface is tested before BridgeAs so that a missing bridge is passed over without an
    // error in the log.
    if (IsAndroid() && GameInterface) {
      if (auto* b = BridgeAs<AndroidInterface>()) b->RequestGameData();
    } else if (IsIphone() && GameInterface) {
      if (auto* b = BridgeAs<IphoneInterface>()) b->RequestGameData();
    }
    needUpdateOnline = false;
  }
  // Outside the activation check on purpose of order: an activated game skips the request above
  // but still asks for the network state.
  if (IsAndroid() && GameInterface) {
    if (auto* b = BridgeAs<AndroidInterface>()) b->GetNetWorkState();
  }
}

// Both marks go down at the call, not at the reply. An index outside the table throws at the first
// line, before anything has changed.
void GameData::SaveDataToServer() {
  CanSubmitToServer.at(static_cast<std::size_t>(scoreMode_Index)) = false;
  GameConfig::GemChange = false;
  if (!GameInterface) {
    rw::LogError("bridge", "score post without a bridge object");
    return;
  }
  // No platform choice is needed, since the service operations are implemented in PhoneInterface
  // itself.
  GameInterface->SaveLeveStarAndScore(getHighScore(scoreMode_Index), "1", "1");
}

void GameData::ShowLeaderBoard() {
  if (IsAndroid()) {
    if (auto* b = BridgeAs<AndroidInterface>()) b->ShowLeaderBoard();
  } else if (IsIphone()) {
    if (auto* b = BridgeAs<IphoneInterface>()) b->ShowLeaderBoard();
  }
}

void GameData::ShowMoreGame() {
  if (IsAndroid()) {
    if (auto* b = BridgeAs<AndroidInterface>()) b->ShowMoreGame();
  } else if (IsIphone()) {
    if (auto* b = BridgeAs<IphoneInterface>()) b->ShowMoreGame();
  }
}

void GameData::HideAd() {
  if (IsDebug) rw::LogDebug("bridge", "HideAd");
  if (IsAndroid()) {
    if (auto* b = BridgeAs<AndroidInterface>()) b->HideAd();
  } else if (IsIphone()) {
    if (auto* b = BridgeAs<IphoneInterface>()) b->HideAd();
  }
}

void GameData::ShowAd() {
  if (IsDebug) rw::LogDebug("bridge", "ShowAd");
  if (IsAndroid()) {
    if (auto* b = BridgeAs<AndroidInterface>()) b->ShowAd();
  } else if (IsIphone()) {
    if (auto* b = BridgeAs<IphoneInterface>()) b->ShowAd();
  }
}

void GameData::ShowInterstitial() {
  if (IsDebug) rw::LogDebug("bridge", "ShowInterstitial");
  if (IsAndroid()) {
    if (auto* b = BridgeAs<AndroidInterface>()) b->ShowInterstitial();
  } else if (IsIphone()) {
    // The draw comes before the bridge lookup. With InterAd_rate at 5, a draw of 4 goes on to the
    // bridge and a draw of 5 ends here.
    if (rw::Engine::Current().RandomRange(0, 10) < InterAd_rate) {
      if (auto* b = BridgeAs<IphoneInterface>()) b->ShowInterstitial();
    }
  }
}

void GameData::TostMessage(const std::string& Msg) {
  if (IsAndroid()) {
    if (auto* b = BridgeAs<AndroidInterface>()) b->TostMessage(Msg);
  } else if (IsIphone()) {
    // IphoneInterface declares no TostMessage, so this names the inherited one, whose body is
    // empty: iOS shows no message.
    if (auto* b = BridgeAs<IphoneInterface>()) b->PhoneInterface::TostMessage(Msg);
  }
}

void GameData::ShowWindows(const std::string& title, const std::string& content) {
  if (IsAndroid()) {
    if (auto* b = BridgeAs<AndroidInterface>()) b->ShowWindows(title, content);
  } else if (IsIphone()) {
    if (auto* b = BridgeAs<IphoneInterface>()) b->ShowWindows(title, content);
  }
}
