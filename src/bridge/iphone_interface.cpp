/*
 * Records which best scores are due for posting and otherwise only writes log lines; init must run
 * first, because SubmitScoreAuto does nothing until GameCenterObj exists.
 */
#include "bridge/iphone_interface.h"

#include "data/game_data.h"
#include "engine/engine.h"
#include "engine/log.h"

void IphoneInterface::init() {
  GameCenterObj = rw::Engine::Current().Instantiate(GameCenter_link, gameObject());
}

void IphoneInterface::SubmitScoreAuto(int index) {
  const int best = GameData::getHighScore(index);
  if (best == 0 || !GameCenterObj) return;
  const auto i = static_cast<std::size_t>(index);
  // With 120 recorded, a best of 120 changes nothing, while 150 is recorded and marks the mode
  // until SaveDataToServer clears it.
  if (GameData::SubmitHighScore.at(i) >= best) return;
  GameData::SubmitHighScore[i] = best;
  GameData::CanSubmitToServer.at(i) = true;
}

void IphoneInterface::ShowMoreGame() {
  if (GameData::IsDebug) rw::LogDebug("bridge", "ShowMoreGame");
}

void IphoneInterface::OpenAppleAppPage(const std::string& appleId) {
  if (GameData::IsDebug) rw::LogDebug("bridge", "OpenAppleAppPage===" + appleId);
}

void IphoneInterface::SaveScoreData(const std::string& data) {
  rw::LogInfo("bridge", data);
}
void IphoneInterface::SaveStarData(const std::string& data) {
  rw::LogInfo("bridge", data);
}
