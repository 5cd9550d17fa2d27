/*
 * Holds the game's shared state as static values with load-time defaults and a reset, and sends
 * preference reads and writes through one lookup of the store. A best score lives both in memory
 * and in the store: getHighScore brings the two together, and both forms of saveHighSore build on
 * it before they write or submit. Submission goes out through a function pointer, which is tested
 * before each call. The score lists start empty and must be filled before a score method is used.
 * Addresses taken from settings begin as built-in defaults until ApplySettings replaces them.
 */
#include "data/game_data.h"

#include <stdexcept>

#include "data/game_config.h"
#include "data/game_settings.h"
#include "engine/log.h"
#include "engine/parse_number.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/settings.h"

#ifndef ROPEWICK_IS_DEBUG
// Without a value from the build, IsDebug starts false, at load and again in ResetStatics.
#define ROPEWICK_IS_DEBUG 0
#endif

namespace {

// The setting's current value, or its built-in default before the app has set up its services.
std::string SettingValue(const char* name) {
  if (const rw::Settings* s = rw::GetServices().settings) return s->Get(name);
  return GameSettingDefault(name);
}

// A base URL that paths are appended to: "" stays "", else it ends in "/".
std::string BaseUrl(std::string url) {
  // The empty test has to come first, as back() on an empty string is undefined. The slash is
  // needed because paths such as image_Path do not begin with one.
  if (!url.empty() && url.back() != '/') url.push_back('/');
  return url;
}

// Looks the store up on each call, so one set up later is used from then on; values already
// written to the fallback are not copied over to it. The fallback is static, so successive calls
// share it, and the warning is logged once.
rw::PrefsStore& Prefs() {
  if (rw::PrefsStore* p = rw::GetServices().prefs) return *p;
  static rw::MemoryPrefs fallback;
  static bool warned = false;
  if (!warned) {
    warned = true;
    rw::LogWarning("prefs", "no preferences store set up; values are kept in memory only");
  }
  return fallback;
}

// Mode 0 gives "HIGHSCORES_0". Scores already stored are found by this exact form, so a change to
// it would lose them.
std::string HighScoreKey(int index) {
  return "HIGHSCORES_" + std::to_string(index);
}

}  // namespace

PhoneInterface* GameData::GameInterface = nullptr;
void (*GameData::SubmitScoreToBridge)(int) = nullptr;
int GameData::Platform = 2;
bool GameData::IsDebug = ROPEWICK_IS_DEBUG != 0;
bool GameData::Init = false;
bool GameData::music = true;
bool GameData::sound = true;
bool GameData::vibrate = false;
int GameData::levelMode_Index = 0;
int GameData::scoreMode_Index = 0;
int GameData::LeaderNum = 1;

std::vector<int> GameData::HighscoreType;
std::vector<int> GameData::HIGHSCORE;
std::vector<int> GameData::SubmitHighScore;
std::vector<bool> GameData::CanSubmitToServer;
std::vector<std::string> GameData::leaderboardID;

int GameData::ScreenWidth = 0;
int GameData::ScreeHeight = 0;
std::string GameData::PhoneRatio;
std::string GameData::Phone_UUID;
std::string GameData::Phone_Name;
std::string GameData::UserEmails;
std::string GameData::ServiceSecret;
int GameData::ServiceCounter = 0;
std::string GameData::ScorePostRefused;
std::string GameData::PlayerName;
std::string GameData::PendingPlayerName;
std::string GameData::PlayerNameNote;
std::string GameData::BestRunRecord;
std::string GameData::LastRunRecord;

std::string GameData::SyncServerHost;
std::string GameData::ProxyPort = "8081";
std::string GameData::ServerHost;
std::string GameData::UpdateServerHost;
std::string GameData::StatServerHost;
// The built-in defaults until ApplySettings: the settings do not exist yet.
std::string GameData::TxtServiceHost = BaseUrl(GameSettingDefault(game_setting::kWebHost));
// Statics in one source file are initialised in the order of their definitions, so this copy must
// stay below TxtServiceHost.
std::string GameData::ImageServiceHost = TxtServiceHost;
std::string GameData::image_Path = "images/icon/";
std::string GameData::ConfigFilePath = "GameConfig/Brimzel/";
std::string GameData::ImagesFilePath = "GameImages/Brimzel/";

int GameData::appId = 25;
int GameData::activate_bool = 0;
bool GameData::needUpdateOnline = true;
int GameData::NetAvailable = 0;
int GameData::updateVersion = 0;
int GameData::update_time_cha = 1;
int GameData::web_config_version = 1;
int GameData::local_config_version = 0;
int GameData::InAdShow = 0;
int GameData::IAd_Show = 0;
std::string GameData::IAd_Unit;
std::string GameData::RateAppId;
int GameData::Rated = 0;
std::string GameData::tujian_appId;
std::string GameData::tujian_icon;
int GameData::tuijian_Rate = 0;
std::string GameData::flowtui_appleId;
std::string GameData::flowtujian_icon;
int GameData::earn_gem = 0;
int GameData::InterAd_rate = 5;

bool GameData::check_sign = true;
bool GameData::LogSign = true;
int GameData::DayTimes = 40000;

float GameData::Step = 10.0f;
bool GameData::ShowMainAd = true;
bool GameData::AdaptionMain = false;
bool GameData::canRequest = true;
int GameData::update_time = 0;
bool GameData::updateData = false;
float GameData::GameVersion = 1.01f;
std::string GameData::IAd_InterId;
int GameData::showhelp = 0;
int GameData::EarnTimes = 20000;
std::vector<int> GameData::HintArr;
std::vector<int> GameData::levelStarAry;
std::vector<int> GameData::levelScoreAry;
std::string GameData::more_url = GameSettingDefault(game_setting::kMoreUrl);
std::string GameData::develop_Name = GameSettingDefault(game_setting::kDevelopName);
std::string GameData::FaceBookUrl = GameSettingDefault(game_setting::kFaceBookUrl);
std::string GameData::FeedBackUrl = GameSettingDefault(game_setting::kFeedBackUrl);

void GameData::ApplySettings() {
  // One setting feeds both hosts, so text and images come from the same base address after this
  // call.
  TxtServiceHost = ImageServiceHost = BaseUrl(SettingValue(game_setting::kWebHost));
  more_url = SettingValue(game_setting::kMoreUrl);
  develop_Name = SettingValue(game_setting::kDevelopName);
  FaceBookUrl = SettingValue(game_setting::kFaceBookUrl);
  FeedBackUrl = SettingValue(game_setting::kFeedBackUrl);
}

// The values here repeat the definitions above, so a changed default or a new static has to be
// entered in both places; InterAd_rate, for example, is 5 in each.
void GameData::ResetStatics() {
  GameInterface = nullptr;
  Platform = 2;
  IsDebug = ROPEWICK_IS_DEBUG != 0;
  Init = false;
  music = sound = true;
  vibrate = false;
  levelMode_Index = scoreMode_Index = 0;
  LeaderNum = 1;
  HighscoreType.clear();
  HIGHSCORE.clear();
  SubmitHighScore.clear();
  CanSubmitToServer.clear();
  leaderboardID.clear();
  ScreenWidth = ScreeHeight = 0;
  PhoneRatio.clear();
  Phone_UUID.clear();
  Phone_Name.clear();
  UserEmails.clear();
  ServiceSecret.clear();
  ServiceCounter = 0;
  ScorePostRefused.clear();
  PlayerName.clear();
  PendingPlayerName.clear();
  PlayerNameNote.clear();
  BestRunRecord.clear();
  LastRunRecord.clear();
  SyncServerHost.clear();
  ProxyPort = "8081";
  ServerHost.clear();
  UpdateServerHost.clear();
  StatServerHost.clear();
  image_Path = "images/icon/";
  ConfigFilePath = "GameConfig/Brimzel/";
  ImagesFilePath = "GameImages/Brimzel/";
  appId = 25;
  activate_bool = 0;
  needUpdateOnline = true;
  NetAvailable = 0;
  updateVersion = 0;
  update_time_cha = 1;
  web_config_version = 1;
  local_config_version = 0;
  InAdShow = IAd_Show = 0;
  IAd_Unit.clear();
  RateAppId.clear();
  Rated = 0;
  tujian_appId.clear();
  tujian_icon.clear();
  tuijian_Rate = 0;
  flowtui_appleId.clear();
  flowtujian_icon.clear();
  earn_gem = 0;
  InterAd_rate = 5;
  check_sign = LogSign = true;
  DayTimes = 40000;
  Step = 10.0f;
  ShowMainAd = true;
  AdaptionMain = false;
  canRequest = true;
  update_time = 0;
  updateData = false;
  GameVersion = 1.01f;
  IAd_InterId.clear();
  showhelp = 0;
  EarnTimes = 20000;
  HintArr.clear();
  levelStarAry.clear();
  levelScoreAry.clear();
  // Restores the two web hosts and the page strings, which is why they are absent from the list
  // above. They take the current settings where those exist, not necessarily the built-in
  // defaults.
  ApplySettings();
}

int GameData::ReadIntPrefs(const std::string& key, int defaultValue) {
  // A saved 0 cannot be told from a missing key here: with a defaultValue of 1, a stored 0 comes
  // back as 1.
  const int stored = Prefs().GetInt(key).value_or(0);
  return stored <= 0 ? defaultValue : stored;
}

void GameData::SaveIntPrefs(const std::string& Key, int Value) {
  Prefs().SetInt(Key, Value);
}

void GameData::DeletePrefs(const std::string& Key) {
  Prefs().Delete(Key);
}

std::string GameData::ReadStringPrefs(const std::string& key, const std::string& defaultValue) {
  const auto stored = Prefs().GetString(key);
  return !stored || stored->empty() ? defaultValue : *stored;
}

void GameData::SaveStringPrefs(const std::string& Key, const std::string& Value) {
  Prefs().SetString(Key, Value);
}

int GameData::getHighScore(int index) {
  // A negative index turns into a huge unsigned one, so at() throws for it as for an index past
  // the end.
  const auto i = static_cast<std::size_t>(index);
  // A mode whose HighscoreType is 0 ignores the store and answers from memory alone.
  const int stored = HighscoreType.at(i) != 0 ? Prefs().GetInt(HighScoreKey(index)).value_or(0) : 0;
  if (stored > HIGHSCORE.at(i)) {
    // Plain indexing is enough, since at() in the condition has just checked this index.
    HIGHSCORE[i] = stored;
    SaveIntPrefs(HighScoreKey(index), stored);
  }
  return HIGHSCORE.at(i);
}

void GameData::saveHighSore(int index, bool submit) {
  // The merge runs before the write, so for a mode with a nonzero HighscoreType a better stored
  // score survives: with 50 in memory and 80 stored, 80 is written.
  SaveIntPrefs(HighScoreKey(index), getHighScore(index));
  if (submit && GameInterface && SubmitScoreToBridge) SubmitScoreToBridge(index);
}

void GameData::saveHighSore(int index, int tempHigh, bool submit) {
  // Compares with the merged best, not just the one in memory: with 50 in memory and 80 stored, a
  // tempHigh of 70 changes nothing and 90 replaces both. An equal score is not written again.
  if (getHighScore(index) < tempHigh) {
    HIGHSCORE.at(static_cast<std::size_t>(index)) = tempHigh;
    SaveIntPrefs(HighScoreKey(index), tempHigh);
  }
  // Runs even when tempHigh was no new best; the hook gets the mode's index, not the score.
  if (submit && GameInterface && SubmitScoreToBridge) SubmitScoreToBridge(index);
}

void GameData::SaveGemNum(bool change) {
  // Once GemChange is true, a call with change false leaves it true, so a pending post is not
  // dropped. The gem count is stored either way.
  if (!GameConfig::GemChange) GameConfig::GemChange = change;
  SaveIntPrefs("GemNum", GameConfig::GemsNum);
}

// Positions count from 0 and a gap does not stop the scan: "1|0|4" has its last positive part at
// position 2 and gives 4, "3|0" gives 2, and "0|0" gives -1.
int GameData::GetUnlockLevel(const std::string& Data) {
  if (Data.empty()) return -1;
  int last_positive = -1;
  int position = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = Data.find('|', start);
    // The part is a view into Data, which outlives the loop. After a trailing bar start equals the
    // length of Data; substr allows that and gives an empty part.
    const std::string_view part = std::string_view(Data).substr(
        start, bar == std::string::npos ? std::string::npos : bar - start);
    std::string_view digits = part;
    // Drops a single leading plus sign before parsing; the error text below still shows the part
    // as it was written.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int value = 0;
    if (!rw::ParseWholeNumber(digits, value))
      throw std::invalid_argument("level string part '" + std::string(part) +
                                  "' is not a whole number");
    if (value > 0) last_positive = position;
    // Leaves only after the last part has been counted, as that part has no bar behind it.
    if (bar == std::string::npos) break;
    start = bar + 1;
    ++position;
  }
  return last_positive < 0 ? -1 : last_positive + 2;
}
