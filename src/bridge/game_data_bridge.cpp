// The GameData operations that go through the bridge: the leaderboard
// submission of a high score, the service start-up, the score post and the
// platform facade the pages call. Each picks the bridge class by
// GameData::Platform (bridge/platform_bridge.h). They are GameData's, but
// their code is here, above the bridge classes: data/ calls none of them
// but the submission, which the bridge object hands it when it is made.

#include "bridge/platform_bridge.h"
#include "data/game_config.h"
#include "data/game_data.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace {

void SubmitToLeaderboard(int index) {
  OnBridge([&](auto& b) { b.SubmitScoreAuto(index); });
  // A new best goes to the service when the run ends, so the leaderboard
  // shows it at once; offline it waits for the focus-loss or quit post.
  const auto i = static_cast<std::size_t>(index);
  if (!GameData::SyncServerHost.empty() && i < GameData::CanSubmitToServer.size() &&
      GameData::CanSubmitToServer[i])
    GameData::SaveDataToServer();
}

}  // namespace

PhoneInterface::PhoneInterface() {
  GameData::SubmitScoreToBridge = &SubmitToLeaderboard;
}

void GameData::RequestWorldData() {
  if (activate_bool == 0) {
    if (GameInterface) OnBridge([](auto& b) { b.RequestGameData(); });
    needUpdateOnline = false;
  }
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
  OnBridge([](auto& b) { b.ShowLeaderBoard(); });
}

void GameData::ShowMoreGame() {
  OnBridge([](auto& b) { b.ShowMoreGame(); });
}

void GameData::HideAd() {
  if (IsDebug) rw::LogDebug("bridge", "HideAd");
  OnBridge([](auto& b) { b.HideAd(); });
}

void GameData::ShowAd() {
  if (IsDebug) rw::LogDebug("bridge", "ShowAd");
  OnBridge([](auto& b) { b.ShowAd(); });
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
  OnBridge([&](auto& b) { b.ShowWindows(title, content); });
}
