/*
 * Carries a chosen name from the preferences to the service and settles the answer.
 * ChangePlayerName stores it as pending and SendPendingPlayerName posts it under the one task
 * kTask; NameReply then accepts, drops or keeps it. The pending name is the shared state: a reply
 * counts only while it still matches.
 */
#include "bridge/name_change.h"

#include <exception>

#include "bridge/host_commands.h"
#include "bridge/phone_interface.h"
#include "bridge/request_signing.h"
#include "data/game_config.h"
#include "data/game_data.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/task.h"
#include "platform/device_id.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/services.h"

namespace {

constexpr const char* kLog = "service";
constexpr const char* kPendingKey = "PlayerNamePending";
constexpr const char* kKept = "Kept on this device: sent once the service answers";

constexpr const char* kTask = "PlayerName";  // the request's task on the bridge object

void Tell() {
  rw::Engine* engine = rw::Engine::CurrentOrNull();
  if (!engine) return;
  if (rw::GameObject* windows = engine->Find(kHostWindowsTarget))
    engine->SendMessage(rw::ObjectRef(windows), "PlayerNameAnswer", {}, false);
}

// Keeps the field and the preference in step; with nothing pending the key is removed, not stored
// empty.
void SetPending(const std::string& name) {
  GameData::PendingPlayerName = name;
  if (name.empty())
    GameData::DeletePrefs(kPendingKey);
  else
    GameData::SaveStringPrefs(kPendingKey, name);
}

// A refusal that does not parse or gives no usable reason falls back to the status, such as
// "status 403".
std::string ReasonOf(const rw::HttpTransfer& t) {
  try {
    const rw::JsonValue j = rw::JsonValue::Parse(t.refusal());
    if (j.Has("reason")) return j["reason"].AsString(200);
  } catch (const std::exception&) {
  }
  return "status " + std::to_string(t.status());
}

// The parameters are taken by value because the coroutine outlives the call that starts it.
rw::Task NameReply(rw::HttpTransferRef t, std::string name) {
  co_await rw::TransferDone(t);
  // This also drops the reply when ChangePlayerName has cleared the pending name meanwhile.
  if (GameData::PendingPlayerName != name) co_return;  // a newer name replaced it
  const int status = t->status();
  bool taken = false;
  if (t->error().empty() && status == 200) {
    try {
      taken = rw::JsonValue::Parse(t->text())["state"].AsString() == "success";
    } catch (const std::exception&) {
    }
  }
  if (taken) {
    // The name is stored as current before the pending copy goes, so it is under at least one key
    // throughout.
    GameData::PlayerName = name;
    GameData::SaveStringPrefs("PlayerName", name);
    SetPending("");
    GameData::PlayerNameNote.clear();
    rw::LogInfo(kLog, "the service took the display name");
  } else if (status >= 400 && status < 500) {
    SetPending("");
    GameData::PlayerNameNote = "Name not changed: " + ReasonOf(*t);
    rw::LogInfo(kLog, "the service refused the display name (" + ReasonOf(*t) + ")");
  } else {
    GameData::PlayerNameNote = kKept;
    rw::LogInfo(kLog, "the display name is kept on this device: " +
                          (t->error().empty() ? "status " + std::to_string(status) : t->error()));
  }
  Tell();
}

}  // namespace

// Only a reason that begins with "name " counts; the word further along does not. The pending name
// is left alone.
bool ReplaceRefusedName(int status, const std::string& reason) {
  if (status != 400 || reason.rfind("name ", 0) != 0) return false;
  const std::string old = GameData::PlayerName;
  std::string name = GameData::MakePlayerName(rw::RandomDeviceId());
  // One more draw if the generated name equals the refused one, which would be sent again
  // unchanged.
  if (name == old) name = GameData::MakePlayerName(rw::RandomDeviceId());
  GameData::PlayerName = name;
  GameData::SaveStringPrefs("PlayerName", name);
  GameData::PlayerNameNote = "Your name was refused: you are " + name + " now";
  rw::LogWarning(kLog,
                 "the service refused this install's name (" + reason + "); it takes a new one");
  return true;
}

bool PlayerNameUnderWay() {
  return GameData::GameInterface && GameData::GameInterface->HasTask(kTask);
}

void ChangePlayerName(const std::string& name) {
  if (name == GameData::PlayerName && GameData::PendingPlayerName.empty()) return;
  if (name == GameData::PlayerName) {
    SetPending("");  // back to the name the service has
    GameData::PlayerNameNote.clear();
    return;
  }
  // Stored before sending, so the name is kept even when the request cannot go out. The old task
  // must stop first, or SendPendingPlayerName would see it under way and return.
  SetPending(name);
  // The new name replaces one under way.
  if (GameData::GameInterface) GameData::GameInterface->StopTask(kTask);
  SendPendingPlayerName();
}

void SendPendingPlayerName() {
  const std::string name = GameData::PendingPlayerName;
  if (name.empty() || PlayerNameUnderWay()) return;
  rw::HttpClient* http = rw::GetServices().http;
  PhoneInterface* bridge = GameData::GameInterface;
  // Signed or not at all: the service changes a name only for the install
  // that proves it is that install.
  if (GameData::SyncServerHost.empty() || !http || !bridge || GameData::ServiceSecret.empty()) {
    GameData::PlayerNameNote = kKept;
    return;
  }
  const std::string url =
      PhoneInterface::adaptationHost(GameData::SyncServerHost, GameData::ProxyPort);
  // adaptationHost gives "" for an address it cannot parse; the name then waits as it does
  // offline.
  if (url.empty()) {
    GameData::PlayerNameNote = kKept;
    return;
  }
  const rw::FormFields fields = {
      {"synctype", "setname"},
      {"appId", std::to_string(GameData::appId)},
      {"phoneType", GameData::Platform == GameConfig::IPHONE ? "iphone" : "android"},
      {"phoneId", GameData::Phone_UUID},
      {"name", name},
  };
  // Set before the task starts, so the note NameReply leaves replaces it. PostForm sends at once;
  // the task only waits for the reply.
  GameData::PlayerNameNote = "Saving...";
  bridge->StartTask(kTask, NameReply(http->PostForm(url, SignRequest("/", fields)), name));
}
