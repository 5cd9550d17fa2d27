/*
 * Plays the part of the native host on machines without the phone application. A command enters
 * through OnCommand, is logged, filtered by Acts, and then either opens a page from kPages or runs
 * its case in the switch; answers go back as posted messages, to the game's bridge object or to
 * the host windows that draw toasts, dialogs and the leaderboard. The leaderboard takes several
 * frames: ShowLeaderBoard starts a transfer, OnFrame watches it, and FinishLeaderBoard posts the
 * table or a reason to show the player's own scores. The addresses are settled once, in
 * MakeHostConfig, before the host is built.
 */
#include "bridge/desktop_host.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "bridge/request_signing.h"
#include "data/game_data.h"
#include "data/game_settings.h"
#include "engine/log.h"
#include "platform/base_address.h"
#include "platform/device_id.h"
#include "platform/json.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/settings.h"

namespace {

constexpr const char* kHostLog = "host";
// Counted in bytes, not characters, so a name in a non-Latin script keeps fewer letters.
constexpr std::size_t kMaxNameBytes = 18;

// A name from the service as one short line: control characters dropped,
// cut at a character boundary.
std::string CleanName(const std::string& name) {
  std::string out;
  for (const char c : name) {
    // Where char is signed, the bytes of non-ASCII characters are negative and would pass for
    // control characters without this cast.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) continue;
    out += c;
  }
  if (out.size() > kMaxNameBytes) {
    // Steps back while the first byte to be dropped is a UTF-8 continuation byte. With 17 ASCII
    // letters and one two-byte character (19 bytes), the byte at 18 is a continuation, so the cut
    // moves to 17 and the whole character goes. The index is valid because the text is longer than
    // the limit.
    std::size_t cut = kMaxNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xc0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

// Carries no scores, just the request number and the reason; the windows supply the player's own
// scores.
rw::TableRef OwnScores(int request, const std::string& reason) {
  return rw::ParamTable::Make({{"request", request}, {"state", "own"}, {"reason", reason}});
}

// The service's address as the game builds it: the stored sync address
// wins over the setting (when it is an address), the stored port goes
// after the host unless the address names its own, and without either the
// scheme's port applies.
std::string SyncAddress(const rw::Settings& settings, rw::PrefsStore& prefs) {
  std::optional<rw::BaseAddress> address;
  if (const auto stored = prefs.GetString("SyncServerHost"); stored && !stored->empty())
    address = rw::ParseBaseAddress(*stored, nullptr);
  // Also reached when a stored address exists but does not parse, so a bad stored value does not
  // hide the setting.
  if (!address) address = rw::ParseBaseAddress(settings.Get(game_setting::kSyncHost), nullptr);
  if (!address) return "";
  // Read after the address is chosen, so a stored port also applies to an address that came from
  // the setting.
  const auto port = prefs.GetString("ProxyPort");
  return rw::WithPort(*address,
                      port && rw::IsPortText(*port) ? *port : rw::DefaultPort(address->scheme));
}

}  // namespace

HostConfig MakeHostConfig(const rw::Settings& settings, rw::PrefsStore& prefs) {
  HostConfig c;
  const std::string sync = SyncAddress(settings, prefs);
  // Says that an address is configured, not that the network is up; NetState combines the two.
  c.online = !sync.empty();
  c.store_url = settings.Get(game_setting::kStoreUrl);
  c.more_url = settings.Get(game_setting::kMoreUrl);
  c.feedback_url = settings.Get(game_setting::kFeedBackUrl);
  c.facebook_url = settings.Get(game_setting::kFaceBookUrl);
  c.twitter_url = settings.Get(game_setting::kTwitterUrl);
  c.share_url = settings.Get(game_setting::kShareUrl);
  c.leaderboard_url = settings.Get(game_setting::kLeaderboardUrl);
  // An explicit leaderboard address wins, even with no sync address. With neither, the field stays
  // empty and ShowLeaderBoard falls back to the player's own scores.
  if (c.leaderboard_url.empty() && !sync.empty()) c.leaderboard_url = sync + kLeaderboardPath;
  c.player_id = rw::DeviceUniqueIdentifier(&prefs);
  return c;
}

std::unique_ptr<rw::NativeHost> MakeGameHost(const rw::Settings& settings, rw::PrefsStore& prefs,
                                             std::unique_ptr<rw::HostActions> actions) {
  auto host = std::make_unique<DesktopHost>(MakeHostConfig(settings, prefs), std::move(actions));
  // Runs when a request is sent, so it reads the Phone_UUID of that moment and not the one at
  // start-up. Without this form the request would carry the plain player_id, unsigned.
  host->SetLeaderboardForm([] {
    return SignRequest("/leaderboard", {{"phoneId", GameData::Phone_UUID}});
  });
  return host;
}

rw::TableRef ParseLeaderboard(std::string_view json) {
  // A JsonReadError from any field drops the whole answer: the result is null, not a table with
  // some of the rows, and FinishLeaderBoard turns it into "bad_answer".
  try {
    const rw::JsonValue root = rw::JsonValue::Parse(json);
    const rw::JsonValue top = root["top"];
    rw::TableRef rows = rw::ParamTable::Make();
    const std::size_t n = top.size();
    for (std::size_t i = 0; i < n && i < DesktopHost::kTopRows; ++i) {
      const rw::JsonValue row = top.at(i);
      // The service may name its players; it marks this player's row.
      const std::string name = row.Has("name") ? CleanName(row["name"].AsString()) : "";
      const bool you = row.Has("you") && row["you"].AsBool();
      // The keys are the positions as text, "0" to "9" at most, and not the ranks.
      rows->Set(std::to_string(i), rw::ParamTable::Make({{"rank", row["rank"].AsInt()},
                                                         {"name", name},
                                                         {"score", row["score"].AsInt()},
                                                         {"you", you ? 1 : 0}}));
    }
    int player_rank = 0;
    int player_score = 0;
    if (root.Has("player") && !root["player"].IsNull()) {
      player_rank = root["player"]["rank"].AsInt();
      player_score = root["player"]["score"].AsInt();
    }
    // The "request" entry is left to FinishLeaderBoard, which knows the number.
    return rw::ParamTable::Make({{"state", "service"},
                                 {"rows", rows},
                                 {"player_rank", player_rank},
                                 {"player_score", player_score}});
  } catch (const rw::JsonReadError& e) {
    rw::LogWarning(kHostLog, std::string("the leaderboard is not readable: ") + e.what());
    return nullptr;
  }
}

DesktopHost::DesktopHost(HostConfig config, std::unique_ptr<rw::HostActions> actions)
    : config_(std::move(config)), actions_(std::move(actions)) {
  // Open and ShareScore use actions_ without a null check and rely on this replacement; the
  // network query below needs it too.
  if (!actions_) actions_ = std::make_unique<rw::NullHostActions>();
  SetCallbackTarget(kHostCallbackTarget);
  network_up_ = actions_->NetworkUp();
}

namespace {
// Lets the delegating constructor below build its configuration in one expression; the addresses
// stay empty.
HostConfig OnlineOnly(bool online) {
  HostConfig c;
  c.online = online;
  return c;
}
}  // namespace

DesktopHost::DesktopHost(bool online) : DesktopHost(OnlineOnly(online)) {}

DesktopHost::~DesktopHost() = default;

std::string DesktopHost::NetState() const {
  return config_.online && network_up_ ? "1" : "0";
}

void DesktopHost::SetNetworkUp(bool up) {
  // Repeated reports of the same state end here, so the game hears of changes only.
  if (up == network_up_) return;
  network_up_ = up;
  rw::LogInfo(kHostLog, up ? "the network is back" : "the network is gone");
  // Only a game that has asked hears of changes; before that nobody listens.
  for (const auto& c : sent())
    if (FindHostCommand(c.first) == HostCommandId::kGetNetWork) {
      // Posted once, however often the game has asked. Without a sync address the answer is "0"
      // after either change.
      PostCallback(kNetStateCallback, NetState());
      break;
    }
}

// Whether a command does anything in these builds: no ads and no level
// data. Every command is named here, so one added to the table does not
// build until it is decided.
static bool Acts(HostCommandId id) {
  switch (id) {
    case HostCommandId::kGetNetWork:
    case HostCommandId::kShowLeaderBoard:
    case HostCommandId::kSubmitScoreAuto:
    case HostCommandId::kOpenGooglePlay:
    case HostCommandId::kMoreGame:
    case HostCommandId::kFeedBack:
    case HostCommandId::kFaceBook:
    case HostCommandId::kTwitter:
    case HostCommandId::kShare:
    case HostCommandId::kVibrate:
    case HostCommandId::kTostMessage:
    case HostCommandId::kShowWindows:
      return true;
    case HostCommandId::kInterstitial:
    case HostCommandId::kShowAds:
    case HostCommandId::kHideAds:
    case HostCommandId::kRequestGameData:
    case HostCommandId::kSaveStarString:
    case HostCommandId::kSaveScoreString:
      return false;
  }
  // Reached only by a value outside the enumeration, since the switch returns for each named
  // command.
  return false;
}

// The pages the host opens, each from its setting.
struct Page {
  HostCommandId command;
  const char* setting;
  // A member pointer, so the constant table can serve any host: the address is read from that
  // host's own config_ at the time of the command.
  std::string HostConfig::*url;
};
constexpr Page kPages[] = {
    {HostCommandId::kMoreGame, "more_url", &HostConfig::more_url},
    {HostCommandId::kFeedBack, "feedback_url", &HostConfig::feedback_url},
    {HostCommandId::kFaceBook, "facebook_url", &HostConfig::facebook_url},
    {HostCommandId::kTwitter, "twitter_url", &HostConfig::twitter_url},
};

void DesktopHost::OnCommand(const rw::HostCommand& command) {
  // The lookup gets the command as sent, with any terminator; the shortened word below is for the
  // log only.
  const std::optional<HostCommandId> id = FindHostCommand(command.first);
  // The command word as read: without the terminator some words carry
  // ("SubmitScoreAuto" and its NUL). The commands that do nothing here are
  // logged for debugging only, as is the vibration of every rope that sticks.
  std::string_view word = command.first;
  while (!word.empty() && word.back() == '\0') word.remove_suffix(1);
  // An unknown command has no id and so is not quiet: it shows at Info level before being dropped.
  const bool quiet = id && (!Acts(*id) || *id == HostCommandId::kVibrate);
  rw::Log(
      quiet ? rw::LogLevel::Debug : rw::LogLevel::Info, kHostLog,
      "onEvent \"" + rw::EscapeForLog(word) + "\" \"" + rw::EscapeForLog(command.second) + "\"");
  if (!id || !Acts(*id)) return;  // not a command of this game, or one with nothing to do
  for (const Page& page : kPages) {
    if (page.command == *id) {
      Open(*id, page.setting, config_.*page.url);
      return;
    }
  }
  // A command that Acts accepts needs a case here or a row in kPages; otherwise it is logged and
  // nothing more happens.
  switch (*id) {
    case HostCommandId::kGetNetWork:
      PostCallback(kNetStateCallback, NetState());
      break;
    case HostCommandId::kShowLeaderBoard:
      ShowLeaderBoard();
      break;
    case HostCommandId::kOpenGooglePlay:
      if (command.second.empty()) {
        rw::LogInfo(kHostLog, "\"OpenGooglePlay\" without an app id: nothing opened");
      } else {
        // An empty store_url is passed on as empty, so that Open reports the missing setting
        // instead of judging a bare app id as an address. The id is encoded because it becomes
        // part of the URL.
        Open(
            *id, "store_url",
            config_.store_url.empty() ? "" : config_.store_url + rw::PercentEncode(command.second));
      }
      break;
    case HostCommandId::kShare:
      ShareScore(command.second);
      break;
    case HostCommandId::kVibrate: {
      // A whole number of milliseconds, at most 200 felt; anything else is
      // no vibration.
      const std::string& ms = command.second;
      // Six digits at most keep the number within int (999999), and the digit test keeps std::stoi
      // from throwing. "500" becomes 200, while "0", "-5" and a longer text give no vibration.
      if (actions_ && !ms.empty() && ms.size() <= 6 &&
          ms.find_first_not_of("0123456789") == std::string::npos) {
        const int n = std::stoi(ms);
        if (n > 0) actions_->Vibrate(std::min(n, 200));
      }
      break;
    }
    case HostCommandId::kTostMessage:
      Post(kHostWindowsTarget, "ShowToast", rw::Value(command.second));
      break;
    case HostCommandId::kShowWindows:
      Post(kHostWindowsTarget, "ShowDialog", rw::Value(command.second));
      break;
    case HostCommandId::kSubmitScoreAuto:
      best_score_ = command.second;
      break;
    default:  // the pages above; the rest do nothing (Acts)
      break;
  }
}

// Each refusal logs its cause with the setting's name; when the machine declines the address,
// nothing is logged here.
void DesktopHost::Open(HostCommandId id, const std::string& setting_name, const std::string& url) {
  const std::string command = HostCommandText(id);
  if (url.empty()) {
    rw::LogInfo(kHostLog, std::string("\"") + command + "\": no address set (setting " +
                              setting_name + "); nothing opened");
    return;
  }
  if (!rw::IsWebAddress(url)) {
    rw::LogWarning(kHostLog, std::string("\"") + command + "\": '" + rw::EscapeForLog(url) +
                                 "' is not an http or https address (setting " + setting_name +
                                 "); nothing opened");
    return;
  }
  if (actions_->OpenUrl(url))
    rw::LogInfo(kHostLog, std::string("\"") + command + "\": opened " + url);
}

void DesktopHost::ShowLeaderBoard() {
  // Raised before any early exit, so each answer, local or fetched, carries the number of the
  // press it belongs to.
  const int request = ++leaderboard_request_;
  // Drops a transfer still running for an earlier press; otherwise OnFrame could post its result
  // under the new number.
  leaderboard_.reset();
  const std::string url = LeaderboardRequestUrl();
  rw::HttpClient* http = rw::GetServices().http;
  if (url.empty() || !http) {
    rw::LogInfo(kHostLog,
                "no leaderboard address (setting leaderboard_url or sync_host); showing this "
                "player's own best scores");
    Post(kHostWindowsTarget, "ShowLeaderBoard", OwnScores(request, "no_address"));
    return;
  }
  if (!network_up_) {
    Post(kHostWindowsTarget, "ShowLeaderBoard", OwnScores(request, "offline"));
    return;
  }
  const rw::FormFields form =
      leaderboard_form_ ? leaderboard_form_() : rw::FormFields{{"phoneId", config_.player_id}};
  // The post and its flag belong together: FinishLeaderBoard reads the flag to tell whether a GET
  // may still follow.
  leaderboard_ = http->PostForm(url, form);
  leaderboard_posted_ = true;
  Post(kHostWindowsTarget, "ShowLeaderBoard",
       rw::ParamTable::Make({{"request", request}, {"state", "loading"}}));
}

void DesktopHost::FinishLeaderBoard() {
  // Taken out of the member first, because the GET below may refill it while done is still being
  // read.
  rw::HttpTransferRef done = std::move(leaderboard_);
  leaderboard_.reset();
  rw::HttpClient* http = rw::GetServices().http;
  // The flag allows one fallback. A 404 to the post starts the GET and clears the flag, and
  // OnFrame brings that answer back here; a 404 to the GET then goes on to the error and parsing
  // steps. The GET sends no form fields, so it asks without naming the player.
  if (leaderboard_posted_ && (done->status() == 404 || done->status() == 405) && http) {
    rw::LogInfo(kHostLog, "the service takes no leaderboard post; asking for its top only");
    leaderboard_ = http->Get(config_.leaderboard_url, rw::HttpBody::Text);
    leaderboard_posted_ = false;
    return;
  }
  rw::TableRef table;
  if (!done->error().empty()) {
    rw::LogInfo(kHostLog, "the leaderboard could not be fetched (" + done->error() +
                              "); showing this player's own best scores");
    table = OwnScores(leaderboard_request_, "unreachable");
  } else if (!(table = ParseLeaderboard(done->text()))) {
    table = OwnScores(leaderboard_request_, "bad_answer");
  } else {
    // Still the number sent with "loading", since a newer press would have replaced this transfer.
    table->Set("request", leaderboard_request_);
  }
  Post(kHostWindowsTarget, "ShowLeaderBoard", table);
}

void DesktopHost::OnFrame(rw::Engine& engine) {
  // Looks without blocking, once a frame; a transfer that FinishLeaderBoard starts is picked up in
  // a later frame.
  if (leaderboard_ && leaderboard_->isDone()) FinishLeaderBoard();
  NativeHost::OnFrame(engine);
}

void DesktopHost::ShareScore(const std::string& argument) {
  // A run's own score (the game-over page's Share) when the command
  // carries one, else the best score known.
  const bool run_score = !argument.empty() && argument.size() <= 10 &&
                         argument.find_first_not_of("0123456789") == std::string::npos;
  std::string text = run_score ? "I swung " + argument + " in Ropewick. Can you swing further?"
                     : best_score_.empty()
                         ? std::string("Swing across the world on two ropes in Ropewick!")
                         : "My best run in Ropewick: " + best_score_ + ". Can you swing further?";
  if (!config_.share_url.empty()) text += " " + config_.share_url;
  switch (actions_->Share(text)) {
    case rw::HostActions::Shared::kSheet:
      rw::LogInfo(kHostLog, "\"Share\": handed to the share sheet");
      break;
    case rw::HostActions::Shared::kCopied:
      rw::LogInfo(kHostLog, "\"Share\": copied to the clipboard");
      // A copy leaves nothing to see on screen, so only this outcome is confirmed to the player
      // with a toast.
      Post(kHostWindowsTarget, "ShowToast", rw::Value(std::string("Copied to the clipboard")));
      break;
    case rw::HostActions::Shared::kFailed:
      rw::LogInfo(kHostLog, "\"Share\": no share sheet or clipboard here; nothing shared");
      break;
  }
}
