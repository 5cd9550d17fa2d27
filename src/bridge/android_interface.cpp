/*
 * Turns the game's calls into pairs of strings for the native host and takes the host's answers
 * back into GameData. The commands pass through Send, which looks the host up when it is not known
 * yet and drops the command in a debug build or where there is no host. Answers come as named
 * messages, which the constructor ties to handlers; Start and init give the scene object the name
 * the host addresses. The scores and flags the handlers change are static data shared with the
 * rest of the game.
 */
#include "bridge/android_interface.h"

#include "bridge/host_commands.h"
#include "bridge/request_signing.h"
#include "data/game_config.h"
#include "data/game_data.h"
#include "data/level_config.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/parse_number.h"
#include "platform/host.h"
#include "platform/services.h"

namespace {
// Fills the second string of commands that carry no data. It is not a number, so
// DesktopHost::ShareScore does not take it for a run's score and falls back to the best one.
constexpr const char* kNoArgument = "vell";
}  // namespace

const std::string AndroidInterface::kSubmitScoreCommand =
    HostCommandText(HostCommandId::kSubmitScoreAuto);

AndroidInterface::AndroidInterface() {
  auto on = [this](const char* name, void (AndroidInterface::*handler)(const std::string&)) {
    OnMessage(name, [this, handler](const rw::Value& arg) { (this->*handler)(arg.AsString()); });
  };
  on("LeaderBoardScoreCallback", &AndroidInterface::LeaderBoardScoreCallback);
  // The shared constant keeps this name equal to the one DesktopHost posts under; the literal
  // names have to match the host's spelling exactly.
  on(kNetStateCallback, &AndroidInterface::CallBackNetState);
  on("BackUmengData", &AndroidInterface::BackUmengData);
  on("BackUserNameData", &AndroidInterface::BackUserNameData);
  on("LoadScoreDataCallBack", &AndroidInterface::LoadScoreDataCallBack);
  on("LoadStarDataCallBack", &AndroidInterface::LoadStarDataCallBack);
}

void AndroidInterface::Start() {
  gameObject()->SetName(kHostCallbackTarget);
  if (!GameData::IsDebug) init();
}

void AndroidInterface::init() {
  // Once the host is known, further calls stop here; while it is null, each Send outside debug
  // builds looks again.
  if (activity) return;
  gameObject()->SetName(kHostCallbackTarget);
  if (GameData::IsDebug) return;
  activity = rw::GetServices().host;
  if (!activity) return;
  activity->SetCallbackTarget(kHostCallbackTarget);
}

void AndroidInterface::Send(HostCommandId command, const std::string& second) {
  if (!activity) init();
  if (GameData::IsDebug || !activity) return;
  activity->onEvent(HostCommandText(command), second);
}

void AndroidInterface::ShowMoreGame() {
  Send(HostCommandId::kMoreGame, kNoArgument);
}

void AndroidInterface::ShowLeaderBoard() {
  rw::LogDebug("bridge", "ShowLeaderBoard");
  // The score post of the run that has just ended lands first, so that the
  // board shows it (and the requests' counters reach the service in order).
  if (HasTask("PostLeveStarAndScore")) {
    // A second press during the post replaces the waiting task, so one command goes out and not
    // two.
    StopTask("ShowLeaderBoard");
    StartTask("ShowLeaderBoard", LeaderBoardAfterScorePost());
    return;
  }
  Send(HostCommandId::kShowLeaderBoard, kNoArgument);
}

rw::Task AndroidInterface::LeaderBoardAfterScorePost() {
  co_await rw::WaitUntil{[this] { return !HasTask("PostLeveStarAndScore"); }};
  Send(HostCommandId::kShowLeaderBoard, kNoArgument);
}

// With a best of 120 and 100 submitted before, 120 is recorded, flagged for the server and sent as
// "120"; a repeated call then finds 120 >= 120 and stops.
void AndroidInterface::SubmitScoreAuto(int index) {
  const int best = GameData::getHighScore(index);
  if (best == 0) return;
  const auto i = static_cast<std::size_t>(index);
  // The checked at() comes before the unchecked [] that writes the same element.
  if (GameData::SubmitHighScore.at(i) >= best) return;
  GameData::SubmitHighScore[i] = best;
  GameData::CanSubmitToServer.at(i) = true;
  Send(HostCommandId::kSubmitScoreAuto, std::to_string(best));
}

void AndroidInterface::ShowInterstitial() {
  if (GameData::IsDebug) rw::LogDebug("bridge", "ShowInterstitial");
  Send(HostCommandId::kInterstitial, kNoArgument);
}

void AndroidInterface::HideAd() {
  Send(HostCommandId::kHideAds, kNoArgument);
}
void AndroidInterface::ShowAd() {
  Send(HostCommandId::kShowAds, kNoArgument);
}
void AndroidInterface::TostMessage(const std::string& msg) {
  Send(HostCommandId::kTostMessage, msg);
}

void AndroidInterface::ShowWindows(const std::string& title, const std::string& content) {
  (void)title;  // the host shows the content only
  Send(HostCommandId::kShowWindows, content);
}

void AndroidInterface::OpenGooglePlay(const std::string& url) {
  if (GameData::IsDebug) rw::LogDebug("bridge", "OpenGooglePlay===" + url);
  Send(HostCommandId::kOpenGooglePlay, url);
}

void AndroidInterface::ShowFeedBack() {
  Send(HostCommandId::kFeedBack, kNoArgument);
}
void AndroidInterface::ShowFaceBook() {
  Send(HostCommandId::kFaceBook, kNoArgument);
}
void AndroidInterface::GetNetWorkState() {
  Send(HostCommandId::kGetNetWork, kNoArgument);
}
void AndroidInterface::ShowTwitter() {
  Send(HostCommandId::kTwitter, kNoArgument);
}
void AndroidInterface::ShowShare() {
  Send(HostCommandId::kShare, kNoArgument);
}
void AndroidInterface::Vibrate(int milliseconds) {
  Send(HostCommandId::kVibrate, std::to_string(milliseconds));
}
void AndroidInterface::ShowShare(int score) {
  Send(HostCommandId::kShare, std::to_string(score));
}
void AndroidInterface::ReadLoaclData() {
  Send(HostCommandId::kRequestGameData, kNoArgument);
}
void AndroidInterface::SaveStarData(const std::string& data) {
  Send(HostCommandId::kSaveStarString, data);
}
void AndroidInterface::SaveScoreData(const std::string& data) {
  Send(HostCommandId::kSaveScoreString, data);
}

void AndroidInterface::LeaderBoardScoreCallback(const std::string& score) {
  int value = 0;
  if (!rw::ParseWholeNumber(score, value) || value <= 0) return;
  // Raising the submitted mark too stops SubmitScoreAuto(0) from sending back a score the board
  // already holds. With 500 from the host, 300 here and 0 submitted, both become 500; a lower
  // score from the host changes neither.
  if (GameData::SubmitHighScore.at(0) < value) GameData::SubmitHighScore[0] = value;
  if (GameData::HIGHSCORE.at(0) < value) {
    GameConfig::GemChange = true;
    GameData::HIGHSCORE[0] = value;
  }
  GameData::saveHighSore(0, false);
}

void AndroidInterface::CallBackNetState(const std::string& state) {
  // Just the exact text "0" means offline; other answers, even an empty one, count as online.
  GameData::NetAvailable = state == "0" ? 0 : 1;
}

void AndroidInterface::BackUmengData(const std::string& state) {
  // Only "1" acts: the flag is set and stored, and other answers leave it as it was.
  if (state != "1") return;
  GameData::earn_gem = 1;
  GameData::SaveIntPrefs("earn_gem", 1);
}

void AndroidInterface::BackUserNameData(const std::string& name) {
  if (name.empty()) return;
  GameData::UserEmails = name;
  GameData::SaveStringPrefs("UserEmails", name);
}

void AndroidInterface::LoadScoreDataCallBack(const std::string& data) {
  // Level data means nothing in this game; a malformed string still ends
  // this callback (GetUnlockLevel throws).
  if (GameData::GetUnlockLevel(data) > LevelConfig::unlock_level) return;
}

void AndroidInterface::LoadStarDataCallBack(const std::string& data) {
  (void)data;
}
