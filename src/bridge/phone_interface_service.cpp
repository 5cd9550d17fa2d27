// The service side of the bridge object: the three requests to the game
// service, their reply handling, and SaveKeyValue, which applies one reply
// field to the game data and the preferences store.
//
// A request is sent as soon as its operation is called (so a score post
// made at quit is under way before the loop ends); the waiting task then
// waits for the transfer and handles the reply once. A read that fails
// (missing field, other JSON type, text that does not parse, a level
// string that is not a list of numbers) ends that reply's handling; what
// was applied before it stays applied.
//
// Sections: addresses and helpers; the reply handlers (configuration,
// first contact, score post); the three requests; SaveKeyValue and its
// table of reply fields; the address builder.

#include <exception>
#include <limits>
#include <string>

#include "bridge/json_split.h"
#include "bridge/name_change.h"
#include "bridge/phone_interface.h"
#include "bridge/request_signing.h"
#include "data/game_config.h"
#include "data/game_data.h"
#include "data/level_config.h"
#include "engine/log.h"
#include "engine/parse_number.h"
#include "platform/base_address.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/services.h"
#include "stage/events.h"

namespace {

constexpr const char* kLog = "service";
constexpr const char* kUpdateComplete = "Event_UpdateComplete";

// The longest texts a reply may have the game keep (a longer one is a bad
// field: that reply's handling stops, as for a wrong type). App ids and ad
// units are short names; an icon name becomes a cache file name.
constexpr std::size_t kMaxIdBytes = 128;
constexpr std::size_t kMaxIconNameBytes = 128;
constexpr std::size_t kMaxTextBytes = 4096;

std::string PhoneType() {
  return GameData::Platform == GameConfig::IPHONE ? "iphone" : "android";
}

// The service URL, or "" when the game is offline (no sync address or no
// HTTP client), in which case nothing is sent.
std::string ServiceUrl(const char* what) {
  if (GameData::SyncServerHost.empty() || !rw::GetServices().http) {
    rw::LogDebug(kLog, std::string(what) + ": offline, nothing sent");
    return {};
  }
  std::string url = PhoneInterface::adaptationHost(GameData::SyncServerHost, GameData::ProxyPort);
  if (url.empty()) rw::LogDebug(kLog, std::string(what) + ": no service address, nothing sent");
  return url;
}

bool Contains(const std::string* text, const char* part) {
  return text && text->find(part) != std::string::npos;
}

// a + b without overflow.
int SaturatingAdd(int a, int b) {
  if (b > 0 && a > std::numeric_limits<int>::max() - b) return std::numeric_limits<int>::max();
  if (b < 0 && a < std::numeric_limits<int>::min() - b) return std::numeric_limits<int>::min();
  return a + b;
}

// The score a run record (play/run_record.h) came to: its fifth word; -1
// for no record.
int RecordScore(const std::string& record) {
  std::size_t at = 0;
  for (int word = 0; word < 4; ++word) {
    at = record.find(' ', at);
    if (at == std::string::npos) return -1;
    ++at;
  }
  int v = -1;
  const std::size_t end = std::min(record.find(' ', at), record.size());
  if (!rw::ParseWholeNumber(record.substr(at, end - at), v)) return -1;
  return v;
}

void EndedEarly(const char* what, const std::exception& e) {
  rw::LogDebug(kLog, std::string(what) + " reply handling stopped: " + e.what());
}

// --- Reply handlers (waiting tasks on the bridge object)

rw::Task ConfigReply(PhoneInterface* self, rw::HttpTransferRef t) {
  co_await rw::TransferDone(t);
  if (!t->error().empty()) {
    if (GameData::IsDebug) {
      rw::LogInfo(kLog, "error :" + t->error());
      self->dispatch(kUpdateComplete, UpdateEvent("error", 1));
    }
    GameData::NetAvailable = 0;
    co_return;
  }
  const std::string& text = t->text();
  if (text.empty()) {
    if (GameData::IsDebug) self->dispatch(kUpdateComplete, UpdateEvent("error", 1));
    GameData::NetAvailable = 0;
    co_return;
  }
  if (GameData::IsDebug) rw::LogInfo(kLog, text);
  GameData::NetAvailable = 1;
  SendPendingPlayerName();  // a name chosen while the service could not be reached
  if (!JsonSplit::IsJson(text)) co_return;
  try {
    const rw::JsonValue data = rw::JsonValue::Parse(text);
    const std::string state = data["state"].AsString();
    self->SaveKeyValue("CongfigVersion", &text, data);
    if (state == "success") {
      if (data["type"].AsInt() == 1) {
        self->SaveKeyValue("iosid", &text, data);
        for (const char* key : {"updateVersion", "Submit_Cha", "InAdShow", "TuiRate", "TuiIcon",
                                "TuiAppId", "IAdShow", "IAdUnit", "FlowTuiIcon", "FlowTuiAppleId"})
          self->SaveKeyValue(key, nullptr, data);
      }
      self->dispatch(kUpdateComplete, UpdateEvent("success", 1));
    } else if (state == "error") {
      self->dispatch(kUpdateComplete, UpdateEvent("error", data["error_type"].AsInt()));
    }
  } catch (const std::exception& e) {
    EndedEarly("configuration", e);
  }
}

// The service's reason for a refused post, from its {"state":"error",
// "reason":...} reply.
std::string RefusalReason(const rw::HttpTransfer& t) {
  try {
    const rw::JsonValue j = rw::JsonValue::Parse(t.refusal());
    if (j.Has("reason")) return j["reason"].AsString(200);
  } catch (const std::exception&) {
  }
  return t.error();
}

// The first-contact post: asks for a credential while this install has none.
rw::HttpTransferRef SendFirstContact(const std::string& url) {
  rw::FormFields fields = {
      {"synctype", "updatedata"},       {"appId", std::to_string(GameData::appId)},
      {"phoneType", PhoneType()},       {"phoneId", GameData::Phone_UUID},
      {"Ratio", GameData::PhoneRatio},  {"PName", GameData::Phone_Name},
      {"Emails", GameData::UserEmails},
  };
  if (GameData::ServiceSecret.empty()) fields.push_back({"sigVer", "1"});
  if (!GameData::PlayerName.empty()) fields.push_back({"name", GameData::PlayerName});
  return rw::GetServices().http->PostForm(url, SignRequest("/", fields));
}

rw::Task FirstContactReply(PhoneInterface* self, rw::HttpTransferRef t, std::string url) {
  const bool was_signed = !GameData::ServiceSecret.empty();
  co_await rw::TransferDone(t);
  if (t->status() == 403 && !was_signed && TakeOwnInstallId()) {
    rw::LogInfo(kLog,
                "this device's id belongs to an install with a credential; registering "
                "with an id of this install's own");
    t = SendFirstContact(url);
    co_await rw::TransferDone(t);
  }
  if (ReplaceRefusedName(static_cast<int>(t->status()), RefusalReason(*t))) {
    t = SendFirstContact(url);
    co_await rw::TransferDone(t);
  }
  if (!t->error().empty()) {
    if (GameData::IsDebug) rw::LogInfo(kLog, "error :" + t->error());
    GameData::NetAvailable = 0;
    co_return;
  }
  const std::string& text = t->text();
  if (text.empty()) {
    if (GameData::IsDebug) rw::LogInfo(kLog, "error============================");
    GameData::NetAvailable = 0;
    co_return;
  }
  GameData::NetAvailable = 1;
  // The credential never reaches the log.
  if (GameData::IsDebug && text.find("secret") == std::string::npos) rw::LogInfo(kLog, text);
  if (!JsonSplit::IsJson(text)) {
    if (GameData::IsDebug) rw::LogInfo(kLog, "error=====================invaid json=======");
    co_return;
  }
  try {
    const rw::JsonValue data = rw::JsonValue::Parse(text);
    const std::string state = data["state"].AsString();
    self->SaveKeyValue("iosid", &text, data);
    self->SaveKeyValue("activate", &text, data);
    if (GameData::ServiceSecret.empty() && data.Has("secret") &&
        !KeepServiceSecret(data["secret"].AsString(kMaxTextBytes)))
      rw::LogWarning(kLog, "the service's credential is not 64 hex digits; not kept");
    if (state == "success" && data["type"].AsInt() == 2) {
      self->SaveKeyValue("score", nullptr, data);
      self->SaveKeyValue("LevelScoreString", nullptr, data);
      self->SaveKeyValue("LevelStarString", nullptr, data);
    }
  } catch (const std::exception& e) {
    EndedEarly("first-contact", e);
  }
  // A name chosen while the service could not be reached (or before this
  // install had a credential) goes now.
  if (GameData::NetAvailable == 1) SendPendingPlayerName();
}

rw::Task ScorePostReply(PhoneInterface* self, rw::HttpTransferRef t, std::string url,
                        rw::FormFields fields) {
  co_await rw::TransferDone(t);
  if (ReplaceRefusedName(static_cast<int>(t->status()), RefusalReason(*t))) {
    for (rw::FormField& f : fields)
      if (f.name == "name") f.value = GameData::PlayerName;
    t = rw::GetServices().http->PostForm(url, SignRequest("/", fields));
    co_await rw::TransferDone(t);
  }
  if (t->status() >= 400 && t->status() < 500) {
    GameData::ScorePostRefused = "the service refused the score (" + RefusalReason(*t) + ")";
    rw::LogInfo(kLog, GameData::ScorePostRefused);
  } else if (t->error().empty()) {
    GameData::ScorePostRefused.clear();
  }
  const std::string& text = t->text();
  if (!t->error().empty() || text.empty() || !JsonSplit::IsJson(text)) co_return;
  try {
    const rw::JsonValue data = rw::JsonValue::Parse(text);
    (void)data["state"].AsString();
    if (GameData::IsDebug) rw::LogInfo(kLog, text);
    self->SaveKeyValue("iosid", &text, data);
  } catch (const std::exception& e) {
    EndedEarly("score post", e);
  }
}

}  // namespace

void PhoneInterface::UpdateOnlineConfig() {
  StartTask("GET_UPDATE", GET_UPDATE());
}

void PhoneInterface::RequestGameData() {
  StartTask("GET", GET());
}

void PhoneInterface::SaveLeveStarAndScore(int score, std::string stardata, std::string scoredata) {
  StartTask("PostLeveStarAndScore",
            PostLeveStarAndScore(score, std::move(stardata), std::move(scoredata)));
}

// Not coroutines themselves: each sends its request at once and returns
// the task that waits for the reply.
rw::Task PhoneInterface::GET_UPDATE() {
  const std::string url = ServiceUrl("GET_UPDATE");
  if (url.empty()) return {};
  const rw::FormFields fields = {
      {"synctype", "branddata"},
      {"appId", std::to_string(GameData::appId)},
      {"phoneType", PhoneType()},
      {"ver", std::to_string(GameData::IsDebug ? 0 : GameData::updateVersion)},
  };
  return ConfigReply(this, rw::GetServices().http->PostForm(url, fields));
}

rw::Task PhoneInterface::GET() {
  const std::string url = ServiceUrl("GET");
  if (url.empty()) return {};
  rw::LogInfo(kLog, "first contact: POST " + url);
  return FirstContactReply(this, SendFirstContact(url), url);
}

rw::Task PhoneInterface::PostLeveStarAndScore(int score, std::string stardata,
                                              std::string scoredata) {
  const std::string url = ServiceUrl("PostLeveStarAndScore");
  if (url.empty()) return {};
  rw::FormFields fields = {
      {"synctype", "updatedata"},
      {"appId", std::to_string(GameData::appId)},
      {"phoneType", PhoneType()},
      {"phoneId", GameData::Phone_UUID},
      {"gems", std::to_string(GameConfig::GemsNum)},
      {"score", std::to_string(score)},
      {"lStarString", std::move(stardata)},
      {"lScoreString", std::move(scoredata)},
      {"Ratio", GameData::PhoneRatio},
      {"PName", GameData::Phone_Name},
      {"Emails", GameData::UserEmails},
  };
  if (!GameData::PlayerName.empty()) fields.push_back({"name", GameData::PlayerName});
  // The record of the run that made this score, for the service to replay.
  if (RecordScore(GameData::BestRunRecord) == score)
    fields.push_back({"run", GameData::BestRunRecord});
  if (GameData::IsDebug)
    rw::LogInfo(kLog,
                "PostLeveStarAndScore=================================" + std::to_string(score));
  rw::HttpTransferRef t = rw::GetServices().http->PostForm(url, SignRequest("/", fields));
  return ScorePostReply(this, std::move(t), url, std::move(fields));
}

namespace {

// When a received setting replaces the stored one.
enum class Keep { Always, Changed, Positive, Newer, ChangedNotEmpty };

// A setting kept in a GameData field and under a preference name.
template <typename T>
struct SettingRow {
  const char* key;    // the name the replies use for it
  const char* field;  // its member in the reply
  T* value;           // where the game keeps it
  const char* pref;   // where the preferences keep it
  Keep keep;
  bool needs_text;        // only when the reply's text names the field
  std::size_t max_bytes;  // text settings only
  void (*on_change)();    // text settings: runs before the new value lands
};

void ForgetViewedTui() {
  // A new recommended app: forget that the old one was viewed. Its mark
  // goes, so the store keeps one mark however many apps come.
  GameData::DeletePrefs(GameData::tujian_appId + "_tui");
  GameData::SaveIntPrefs("LastPopTuiTimes", 0);
}

void ForgetViewedFlowTui() {
  GameData::DeletePrefs(GameData::flowtui_appleId + "_flowtui");
}

const SettingRow<int> kIntSettings[] = {
    {"CongfigVersion", "CongfigVersion", &GameData::web_config_version, "web_config_version",
     Keep::Newer, true, 0, nullptr},
    {"updateVersion", "updateVer", &GameData::updateVersion, "updateVersion", Keep::Always, false,
     0, nullptr},
    {"Submit_Cha", "Submit_Cha", &GameData::update_time_cha, "updateTimeCha", Keep::Positive, false,
     0, nullptr},
    {"InAdShow", "InAdShow", &GameData::InAdShow, "InAdShow", Keep::Changed, false, 0, nullptr},
    {"TuiRate", "TuiRate", &GameData::tuijian_Rate, "tuijian_Rate", Keep::Changed, false, 0,
     nullptr},
    {"IAdShow", "IAd_Show", &GameData::IAd_Show, "IAdShow", Keep::Changed, false, 0, nullptr},
};

const SettingRow<std::string> kTextSettings[] = {
    {"iosid", "iosid", &GameData::RateAppId, "RateAppId", Keep::Changed, true, kMaxIdBytes,
     nullptr},
    {"TuiIcon", "TuiIcon", &GameData::tujian_icon, "tujian_icon", Keep::Changed, false,
     kMaxIconNameBytes, nullptr},
    {"TuiAppId", "TuiAppId", &GameData::tujian_appId, "tujian_appId", Keep::Changed, false,
     kMaxIdBytes, ForgetViewedTui},
    {"IAdUnit", "IAd_Unit", &GameData::IAd_Unit, "IAdUnit", Keep::ChangedNotEmpty, false,
     kMaxIdBytes, nullptr},
    {"FlowTuiIcon", "FlowTuiIcon", &GameData::flowtujian_icon, "flowtujian_icon", Keep::Changed,
     false, kMaxIconNameBytes, nullptr},
    {"FlowTuiAppleId", "FlowTuiAppleId", &GameData::flowtui_appleId, "flowtui_appleId",
     Keep::Changed, false, kMaxIdBytes, ForgetViewedFlowTui},
};

template <typename Rows>
auto FindSetting(const Rows& rows, const std::string& key) -> decltype(&rows[0]) {
  for (const auto& row : rows)
    if (key == row.key) return &row;
  return nullptr;
}

bool Replaces(Keep keep, int v, int old) {
  switch (keep) {
    case Keep::Always:
      return true;
    case Keep::Positive:
      return v > 0;
    case Keep::Newer:
      return v > 0 && v > old;
    default:
      return v != old;
  }
}

bool Replaces(Keep keep, const std::string& v, const std::string& old) {
  return v != old && (keep != Keep::ChangedNotEmpty || !v.empty());
}

}  // namespace

void PhoneInterface::SaveKeyValue(const std::string& key, const std::string* JsonStr,
                                  const rw::JsonValue& data) {
  if (const SettingRow<int>* row = FindSetting(kIntSettings, key)) {
    if (row->needs_text && !Contains(JsonStr, row->field)) return;
    const int v = data[row->field].AsInt();
    if (!Replaces(row->keep, v, *row->value)) return;
    *row->value = v;
    GameData::SaveIntPrefs(row->pref, v);
    return;
  }
  if (const SettingRow<std::string>* row = FindSetting(kTextSettings, key)) {
    if (row->needs_text && !Contains(JsonStr, row->field)) return;
    if (row->keep == Keep::ChangedNotEmpty && (!data.Has(row->field) || data[row->field].IsNull()))
      return;
    const std::string v = data[row->field].AsString(row->max_bytes);
    if (!Replaces(row->keep, v, *row->value)) return;
    if (row->on_change) row->on_change();
    *row->value = v;
    GameData::SaveStringPrefs(row->pref, v);
    return;
  }
  if (key == "activate") {
    if (GameData::activate_bool == 0 && Contains(JsonStr, "Gems")) {
      GameConfig::GemsNum = SaturatingAdd(GameConfig::GemsNum, data["Gems"].AsInt());
      GameData::SaveGemNum(false);
    }
    GameData::activate_bool = 1;
    GameData::SaveIntPrefs("activate", 1);
  } else if (key == "score") {
    int v = 0;
    if (!rw::ParseWholeNumber(data["score"].AsString(kMaxTextBytes), v) || v <= 0) return;
    const auto index = static_cast<std::size_t>(GameData::levelMode_Index);
    if (GameData::SubmitHighScore.at(index) < v) GameData::SubmitHighScore.at(index) = v;
    if (GameData::getHighScore(GameData::levelMode_Index) < v) GameData::HIGHSCORE.at(index) = v;
    GameData::saveHighSore(GameData::levelMode_Index, false);
  } else if (key == "LevelScoreString" || key == "LevelStarString") {
    const std::string v = data[key].AsString(kMaxTextBytes);
    if (GameData::GetUnlockLevel(v) > LevelConfig::unlock_level)
      GameData::LoadGameData(GameData::levelMode_Index,
                             key == "LevelScoreString" ? "score" : "star", v);
  }
}

std::string PhoneInterface::adaptationHost(const std::string& hostStr, const std::string& part) {
  // The port goes after the host, before any path; a port the address
  // names itself is kept. No address gives no URL: nothing is sent.
  const auto address = rw::ParseBaseAddress(hostStr, nullptr);
  return address ? rw::WithPort(*address, part) : std::string();
}
