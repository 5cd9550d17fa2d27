// Start-up load: the screen, the high-score lists, the stored values and
// the daily sign-in check.

#include <algorithm>
#include <optional>

#include "data/game_config.h"
#include "data/game_data.h"
#include "data/game_settings.h"
#include "data/public_methods.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "platform/base_address.h"
#include "platform/device_id.h"
#include "platform/host.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/settings.h"

namespace {

// The int stored under key, a missing key or one of another kind reading as 0.
int StoredInt(const char* key) {
  rw::PrefsStore* prefs = rw::GetServices().prefs;
  return prefs ? prefs->GetInt(key).value_or(0) : 0;
}

// A switch stored as 1 (on) or 0 (off); on when missing or of another kind.
bool StoredSwitch(const char* key) {
  rw::PrefsStore* prefs = rw::GetServices().prefs;
  return !prefs || prefs->GetInt(key).value_or(1) != 0;
}

int NonNegative(const char* key) {
  return std::max(0, StoredInt(key));
}

std::string Setting(const char* name) {
  const rw::Settings* s = rw::GetServices().settings;
  return s ? s->Get(name) : GameSettingDefault(name);
}

}  // namespace

void GameData::InitAry() {
  const rw::ScreenSize screen = rw::Engine::Current().screen();
  ScreenWidth = screen.width;
  ScreeHeight = screen.height;
  PhoneRatio = std::to_string(ScreenWidth) + "x" + std::to_string(ScreeHeight);
  if (ScreenWidth == 0 || ScreeHeight == 0) {
    ScreenWidth = 800;
    ScreeHeight = 480;
  }
  if (IsDebug) {
    // A debug run wipes the stored preferences here, so values from earlier runs do not reach an
    // InitGameData called afterwards.
    if (rw::PrefsStore* prefs = rw::GetServices().prefs) prefs->DeleteAll();
  }
  GameConfig::init();
  if (IsDebug) NetAvailable = 1;
  HighscoreType = {1};
  // Cleared first, so a second call does not lengthen them; the three lists hold LeaderNum entries
  // each and share the index i.
  HIGHSCORE.clear();
  SubmitHighScore.clear();
  CanSubmitToServer.clear();
  for (int i = 0; i < LeaderNum; ++i) {
    HIGHSCORE.push_back(0);
    SubmitHighScore.push_back(0);
    CanSubmitToServer.push_back(false);
  }
  leaderboardID = {"com.vellMobile.Ropewick.leader"};
}

// The sync address and its port as stored or set, each checked: a stored
// address that is no service address is passed over for the setting (and
// kept in the store), a stored port that is no port for the scheme's own.
// Without a stored port the scheme's port applies: 80 for http, 443 for
// https.
void GameData::LoadServiceAddress() {
  std::string why;
  auto address = rw::ParseBaseAddress(SyncServerHost, &why);
  // An empty address is the offline case, so it gets neither the warning nor the replacement.
  if (!SyncServerHost.empty() && !address) {
    rw::LogWarning("data", "the stored preference SyncServerHost is not a service address (" + why +
                               "); the setting sync_host is used");
    SyncServerHost = Setting(game_setting::kSyncHost);
    // Parsed again because the port below follows the scheme of the address in use; if the setting
    // does not parse either, http decides the port.
    address = rw::ParseBaseAddress(SyncServerHost, nullptr);
  }
  const std::string scheme_port = rw::DefaultPort(address ? address->scheme : "http");
  ProxyPort = ReadStringPrefs("ProxyPort", scheme_port);
  if (!rw::IsPortText(ProxyPort)) {
    rw::LogWarning("data", "the stored preference ProxyPort is not a port from 1 to 65535; port " +
                               scheme_port + " is used");
    ProxyPort = scheme_port;
  }
}

void GameData::InitGameData() {
  ApplySettings();
  ServerHost = ReadStringPrefs("ServerHost", Setting(game_setting::kMainHost));
  SyncServerHost = ReadStringPrefs("SyncServerHost", Setting(game_setting::kSyncHost));
  // Must follow the read of SyncServerHost, which it checks and may replace, and come before the
  // empty test below, which judges the address finally used.
  LoadServiceAddress();
  UpdateServerHost = ReadStringPrefs("UpdateServerHost", Setting(game_setting::kUpdateHost));
  StatServerHost = ReadStringPrefs("StatServerHost", Setting(game_setting::kStatHost));
  if (SyncServerHost.empty())
    rw::LogInfo("data", "no sync address set: offline, nothing is sent to the game service");
  local_config_version = NonNegative("local_config_version");
  web_config_version = std::max(1, StoredInt("web_config_version"));
  activate_bool = NonNegative("activate");
  // Drawn anew at each call and not stored here: a draw of 7 gives 3, a draw of 4 gives 2.
  GameConfig::SignInGemNum = rw::Engine::Current().RandomRange(0, 10) > 4 ? 3 : 2;
  earn_gem = NonNegative("earn_gem");
  if (IsDebug) earn_gem = 1;
  // NonNegative would let a 0 through; here 0, -2 and a missing value all become 5, while a stored
  // 3 stays 3.
  const int inter_ad_rate = StoredInt("InterAd_rate");
  InterAd_rate = inter_ad_rate > 0 ? inter_ad_rate : 5;
  showhelp = NonNegative("showhelp");
  GameConfig::GemsNum = NonNegative("GemNum");
  // The player's music and effects switches, on unless turned off.
  music = StoredSwitch(kMusicOnKey);
  sound = StoredSwitch(kSoundOnKey);
  {
    rw::PrefsStore* prefs = rw::GetServices().prefs;
    // Kept as an optional because a missing value differs from a stored 0: 0 means off, while no
    // value asks the host whether it can vibrate, and without a host the result is off.
    const std::optional<int> stored = prefs ? prefs->GetInt(kVibrateOnKey) : std::nullopt;
    rw::NativeHost* host = rw::GetServices().host;
    vibrate = stored ? *stored != 0 : host && host->CanVibrate();
  }
  // These two keep a value already in memory; the store is asked only when the field is empty.
  if (Phone_Name.empty()) Phone_Name = ReadStringPrefs("PhoneName", "");
  if (UserEmails.empty()) UserEmails = ReadStringPrefs("UserEmails", "");
  ServiceSecret = ReadStringPrefs("ServiceSecret", "");
  BestRunRecord = ReadStringPrefs("BestRun", "");
  PlayerName = ReadStringPrefs("PlayerName", "");
  // A made-up name is saved at once, so the next start reads the same name instead of drawing
  // another.
  if (PlayerName.empty()) {
    PlayerName = MakePlayerName(rw::RandomDeviceId());
    SaveStringPrefs("PlayerName", PlayerName);
  }
  PendingPlayerName = ReadStringPrefs("PlayerNamePending", "");
  if (PendingPlayerName.size() > 64) PendingPlayerName.clear();  // not a name of the field
  PlayerNameNote.clear();
  // An id of its own once the device's was taken (bridge/request_signing.h).
  if (const std::string own = ReadStringPrefs("ServiceInstallId", ""); !own.empty())
    Phone_UUID = own;
  ServiceCounter = NonNegative("ServiceCounter");
  updateVersion = NonNegative("updateVersion");
  update_time_cha = std::max(1, StoredInt("updateTimeCha"));
  Rated = NonNegative("Rated");
  InAdShow = NonNegative("InAdShow");
  IAd_Show = NonNegative("IAdShow");
  IAd_Unit = ReadStringPrefs("IAdUnit", "");
  RateAppId = ReadStringPrefs("RateAppId", "");
  tujian_icon = ReadStringPrefs("tujian_icon", "");
  tujian_appId = ReadStringPrefs("tujian_appId", "");
  flowtujian_icon = ReadStringPrefs("flowtujian_icon", "");
  flowtui_appleId = ReadStringPrefs("flowtui_appleId", "");
  tuijian_Rate = NonNegative("tuijian_Rate");
  if (check_sign) CheckSignIn();
}

// Builds two words and a number from the first four characters, read as hex digits: 3a7f gives
// Quiet (3), Hare (10) and 10 + 127 % 90 = 47, so "Quiet Hare 47".
std::string GameData::MakePlayerName(const std::string& random) {
  static const char* const kFirst[16] = {"Swift", "Brave", "Lucky", "Quiet", "Sunny", "Bold",
                                         "Merry", "Keen",  "Rapid", "Calm",  "Jolly", "Nimble",
                                         "Sly",   "Wild",  "Misty", "Eager"};
  static const char* const kSecond[16] = {"Otter", "Heron",  "Fox",   "Lynx",   "Robin", "Badger",
                                          "Swift", "Gecko",  "Finch", "Marten", "Hare",  "Wren",
                                          "Lemur", "Puffin", "Newt",  "Stoat"};
  // A missing character counts as 0, and so does a capital letter; letters past f give more than
  // 15, which the masks below bring back into the 16-entry tables.
  auto digit = [&](std::size_t i) {
    const char c = i < random.size() ? random[i] : '0';
    return c >= 'a' ? c - 'a' + 10 : c >= '0' && c <= '9' ? c - '0' : 0;
  };
  // The remainder is 0 to 89, so the number has two digits, 10 to 99.
  const int number = 10 + (digit(2) * 16 + digit(3)) % 90;
  return std::string(kFirst[digit(0) & 15]) + " " + kSecond[digit(1) & 15] + " " +
         std::to_string(number);
}

// Starts a new period once DayTimes has passed since the stored LastTimes. NonNegative keeps a
// negative stored time out, so now - last cannot overflow in CheckPeriod.
void GameData::CheckSignIn() {
  const int last = NonNegative("LastTimes");
  const int now = publicMethods::GetTimes();
  switch (publicMethods::CheckPeriod(now, last, DayTimes)) {
    case publicMethods::PeriodState::Passed:
      SaveIntPrefs("LastTimes", now);
      LogSign = false;
      break;
    case publicMethods::PeriodState::ClockWentBack:
      // LogSign stays as it is here. On the coarse clock 31 January 10:00 is 5306400 and 1
      // February 9:00 is 5302800, so that next morning counts as a step back.
      SaveIntPrefs("LastTimes", now);  // the day counts from now
      break;
    // Nothing is stored while waiting: saving now here would push the end of the period further
    // off at each check.
    case publicMethods::PeriodState::Waiting:
      break;
  }
}
