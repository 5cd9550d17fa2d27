#include "platform/host.h"

#include <algorithm>
#include <utility>

#include "engine/log.h"
#include "platform/json.h"
#include "platform/services.h"

namespace rw {

namespace {

constexpr const char* kLog = "host";
constexpr std::size_t kMaxNameBytes = 18;

// A name from the service as one short line: control characters dropped,
// cut at a character boundary.
std::string CleanName(const std::string& name) {
  std::string out;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) continue;
    out += c;
  }
  if (out.size() > kMaxNameBytes) {
    std::size_t cut = kMaxNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xc0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

TableRef OwnScores(int request, const std::string& reason) {
  return ParamTable::Make({{"request", request}, {"state", "own"}, {"reason", reason}});
}

}  // namespace

void NativeHost::onEvent(const std::string& first, const std::string& second) {
  sent_.push_back({first, second});
  OnCommand(sent_.back());
}

void NativeHost::PostCallback(std::string message, std::string argument) {
  pending_.push_back({kHostCallbackTarget, std::move(message), Value(std::move(argument))});
}

void NativeHost::PostToWindows(std::string message, Value argument) {
  pending_.push_back({kHostWindowsTarget, std::move(message), std::move(argument)});
}

void NativeHost::OnFrame(Engine& engine) {
  if (pending_.empty()) return;
  std::vector<Pending> due;
  due.swap(pending_);  // callbacks posted while delivering wait for the next frame
  for (const auto& p : due) {
    GameObject* target = engine.Find(p.target);
    if (!target) {
      LogWarning(kLog, "callback '" + p.message + "' dropped: no object named '" + p.target + "'");
      continue;
    }
    engine.SendMessage(ObjectRef(target), p.message, p.argument);
  }
}

std::string EscapeForLog(std::string_view text) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\0') {
      out += "\\0";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (u < 0x20 || u == 0x7f) {
      out += "\\x";
      out += digits[u >> 4];
      out += digits[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

bool IsWebAddress(std::string_view url) {
  std::string_view rest;
  if (url.substr(0, 7) == "http://") {
    rest = url.substr(7);
  } else if (url.substr(0, 8) == "https://") {
    rest = url.substr(8);
  } else {
    return false;
  }
  if (rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#') return false;
  for (const char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

TableRef ParseLeaderboard(std::string_view json) {
  try {
    const JsonValue root = JsonValue::Parse(json);
    const JsonValue top = root["top"];
    TableRef rows = ParamTable::Make();
    const std::size_t n = top.size();
    for (std::size_t i = 0; i < n && i < DesktopHost::kTopRows; ++i) {
      const JsonValue row = top.at(i);
      // The service may name its players; it marks this player's row.
      const std::string name = row.Has("name") ? CleanName(row["name"].AsString()) : "";
      const bool you = row.Has("you") && row["you"].AsBool();
      rows->Set(std::to_string(i), ParamTable::Make({{"rank", row["rank"].AsInt()},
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
    return ParamTable::Make({{"state", "service"},
                             {"rows", rows},
                             {"player_rank", player_rank},
                             {"player_score", player_score}});
  } catch (const JsonReadError& e) {
    LogWarning(kLog, std::string("the leaderboard is not readable: ") + e.what());
    return nullptr;
  }
}

DesktopHost::DesktopHost(HostConfig config, std::unique_ptr<HostActions> actions)
    : config_(std::move(config)), actions_(std::move(actions)) {
  if (!actions_) actions_ = std::make_unique<NullHostActions>();
  network_up_ = actions_->NetworkUp();
}

namespace {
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
  if (up == network_up_) return;
  network_up_ = up;
  LogInfo(kLog, up ? "the network is back" : "the network is gone");
  // Only a game that has asked hears of changes; before that nobody listens.
  for (const auto& c : sent())
    if (c.first == "GetNetWork") {
      PostCallback("CallBackNetState", NetState());
      break;
    }
}

void DesktopHost::OnCommand(const HostCommand& command) {
  const std::string& c = command.first;
  // The command word as read: without the terminator some words carry
  // ("SubmitScoreAuto" and its NUL). The commands these builds answer with
  // nothing (no ads, no level data) are logged for debugging only.
  std::string_view word = c;
  while (!word.empty() && word.back() == '\0') word.remove_suffix(1);
  const bool does_nothing = word == "Interstitial" || word == "ShowAds" || word == "HideAds" ||
                            word == "RequestGameData" || word == "SaveStarString" ||
                            word == "SaveScoreString";
  Log(does_nothing ? LogLevel::Debug : LogLevel::Info, kLog,
      "onEvent \"" + EscapeForLog(word) + "\" \"" + EscapeForLog(command.second) + "\"");
  if (c == "GetNetWork") {
    PostCallback("CallBackNetState", NetState());
  } else if (c == "ShowLeaderBoard") {
    ShowLeaderBoard();
  } else if (c == "OpenGooglePlay") {
    if (command.second.empty()) {
      LogInfo(kLog, "\"OpenGooglePlay\" without an app id: nothing opened");
    } else {
      Open("OpenGooglePlay", "store_url",
           config_.store_url.empty() ? "" : config_.store_url + PercentEncode(command.second));
    }
  } else if (c == "MoreGame") {
    Open("MoreGame", "more_url", config_.more_url);
  } else if (c == "FeedBack") {
    Open("FeedBack", "feedback_url", config_.feedback_url);
  } else if (c == "FaceBook") {
    Open("FaceBook", "facebook_url", config_.facebook_url);
  } else if (c == "Twitter") {
    Open("Twitter", "twitter_url", config_.twitter_url);
  } else if (c == "Vibrate") {
    // A whole number of milliseconds, at most 200 felt; anything else is no
    // vibration.
    const std::string& ms = command.second;
    if (actions_ && !ms.empty() && ms.size() <= 6 &&
        ms.find_first_not_of("0123456789") == std::string::npos) {
      const int n = std::stoi(ms);
      if (n > 0) actions_->Vibrate(std::min(n, 200));
    }
  } else if (c == "Share") {
    ShareScore(command.second);
  } else if (c == "TostMessage") {
    PostToWindows("ShowToast", command.second);
  } else if (c == "ShowWindows") {
    PostToWindows("ShowDialog", command.second);
  } else if (c == std::string("SubmitScoreAuto") + '\0') {
    best_score_ = command.second;
  }
  // "Interstitial", "ShowAds", "HideAds" and the level-data commands: these
  // builds show no ads and keep no level data, so there is nothing to do.
}

void DesktopHost::Open(const char* command, const std::string& setting_name,
                       const std::string& url) {
  if (url.empty()) {
    LogInfo(kLog, std::string("\"") + command + "\": no address set (setting " + setting_name +
                      "); nothing opened");
    return;
  }
  if (!IsWebAddress(url)) {
    LogWarning(kLog, std::string("\"") + command + "\": '" + EscapeForLog(url) +
                         "' is not an http or https address (setting " + setting_name +
                         "); nothing opened");
    return;
  }
  if (actions_->OpenUrl(url)) LogInfo(kLog, std::string("\"") + command + "\": opened " + url);
}

void DesktopHost::ShowLeaderBoard() {
  const int request = ++leaderboard_request_;
  leaderboard_.reset();
  const std::string url = LeaderboardRequestUrl();
  HttpClient* http = GetServices().http;
  if (url.empty() || !http) {
    LogInfo(kLog,
            "no leaderboard address (setting leaderboard_url or sync_host); showing this "
            "player's own best scores");
    PostToWindows("ShowLeaderBoard", OwnScores(request, "no_address"));
    return;
  }
  if (!network_up_) {
    PostToWindows("ShowLeaderBoard", OwnScores(request, "offline"));
    return;
  }
  const FormFields form =
      leaderboard_form() ? leaderboard_form()() : FormFields{{"phoneId", config_.player_id}};
  leaderboard_ = http->PostForm(url, form);
  leaderboard_posted_ = true;
  PostToWindows("ShowLeaderBoard", ParamTable::Make({{"request", request}, {"state", "loading"}}));
}

void DesktopHost::FinishLeaderBoard() {
  HttpTransferRef done = std::move(leaderboard_);
  leaderboard_.reset();
  HttpClient* http = GetServices().http;
  if (leaderboard_posted_ && (done->status() == 404 || done->status() == 405) && http) {
    LogInfo(kLog, "the service takes no leaderboard post; asking for its top only");
    leaderboard_ = http->Get(config_.leaderboard_url, HttpBody::Text);
    leaderboard_posted_ = false;
    return;
  }
  TableRef table;
  if (!done->error().empty()) {
    LogInfo(kLog, "the leaderboard could not be fetched (" + done->error() +
                      "); showing this player's own best scores");
    table = OwnScores(leaderboard_request_, "unreachable");
  } else if (!(table = ParseLeaderboard(done->text()))) {
    table = OwnScores(leaderboard_request_, "bad_answer");
  } else {
    table->Set("request", leaderboard_request_);
  }
  PostToWindows("ShowLeaderBoard", table);
}

void DesktopHost::OnFrame(Engine& engine) {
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
    case HostActions::Shared::kSheet:
      LogInfo(kLog, "\"Share\": handed to the share sheet");
      break;
    case HostActions::Shared::kCopied:
      LogInfo(kLog, "\"Share\": copied to the clipboard");
      PostToWindows("ShowToast", std::string("Copied to the clipboard"));
      break;
    case HostActions::Shared::kFailed:
      LogInfo(kLog, "\"Share\": no share sheet or clipboard here; nothing shared");
      break;
  }
}

std::vector<HostCommand> RecordingHost::recent() const {
  return {sent().begin() + static_cast<std::ptrdiff_t>(cleared_), sent().end()};
}

}  // namespace rw
