#pragma once
// The native host: the phone application around the game. The game sends
// it commands with one call, onEvent(first, second): `first` names the
// command, `second` is its argument. The host answers, if at all, with
// named messages (one string argument) to the scene object named
// "AndroidManager"; answers are delivered on the main thread at the next
// frame, never inside onEvent.
//
// Two hosts: DesktopHost (the desktop and browser builds: acts on each
// command, see below) and RecordingHost (tests: records and answers only
// what the test posts).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "platform/http.h"

namespace rw {

inline constexpr const char* kHostCallbackTarget = "AndroidManager";
// The game's object that draws what the host shows: the leaderboard, the
// dialog and the toast. It takes the named messages "ShowLeaderBoard",
// "ShowDialog" and "ShowToast" (see DesktopHost).
inline constexpr const char* kHostWindowsTarget = "HostWindows";

// The leaderboard's path on the game service, after the sync address.
inline constexpr const char* kLeaderboardPath = "/leaderboard";

struct HostCommand {
  std::string first;
  std::string second;
};

// The fields of a leaderboard request, made when it is sent (the game signs
// them, see DesktopHost).
using LeaderboardForm = std::function<FormFields()>;

class NativeHost : public FrameService {
 public:
  // The fields of every later leaderboard request the host makes.
  void SetLeaderboardForm(LeaderboardForm form) { leaderboard_form_ = std::move(form); }

  // Sends one command. The strings are passed byte for byte (NULs included).
  void onEvent(const std::string& first, const std::string& second);
  // Every command sent so far, in order.
  const std::vector<HostCommand>& sent() const { return sent_; }

  // Queues a callback for delivery at the next frame.
  void PostCallback(std::string message, std::string argument);
  // Delivers the queued callbacks (run by the engine as a frame service).
  void OnFrame(Engine& engine) override;
  // Whether "Vibrate" does anything here.
  virtual bool CanVibrate() const { return false; }

 protected:
  virtual void OnCommand(const HostCommand& command) = 0;
  // Queues a named message for the game's host windows (kHostWindowsTarget),
  // delivered with the callbacks.
  void PostToWindows(std::string message, Value argument);
  const LeaderboardForm& leaderboard_form() const { return leaderboard_form_; }

 private:
  LeaderboardForm leaderboard_form_;
  struct Pending {
    std::string target;
    std::string message;
    Value argument;
  };
  std::vector<HostCommand> sent_;
  std::vector<Pending> pending_;
};

// The text of a command string for a log line: NUL as \0, other control
// characters as \xNN, backslash as \\.
std::string EscapeForLog(std::string_view text);

// True for an absolute http or https address with a host and nothing a
// browser or a program's argument list could misread (no spaces, no control
// characters). Only such addresses are ever opened.
bool IsWebAddress(std::string_view url);

// What the host does on the machine the game runs on (desktop, browser).
class HostActions {
 public:
  virtual ~HostActions() = default;
  // Opens a web address (IsWebAddress) in the system's browser or a new
  // tab. False when that failed (logged by the implementation).
  virtual bool OpenUrl(const std::string& url) = 0;
  enum class Shared { kSheet, kCopied, kFailed };
  // Hands a text to the system's share sheet where there is one, else to
  // the clipboard.
  virtual Shared Share(const std::string& text) = 0;
  // Whether the machine is connected at all (the browser knows; the desktop
  // leaves it to the transfers).
  virtual bool NetworkUp() const { return true; }
  // A short vibration, where the machine has one (a phone's browser).
  virtual bool CanVibrate() const { return false; }
  virtual void Vibrate(int milliseconds) { (void)milliseconds; }
};

// Does nothing and opens nothing: tests and runs without a machine to act on.
class NullHostActions : public HostActions {
 public:
  bool OpenUrl(const std::string&) override { return false; }
  Shared Share(const std::string&) override { return Shared::kFailed; }
};

// The backend's own actions (Backend::MakeHostActions): the desktop's
// (xdg-open or the url_opener setting, the SDL clipboard) or the
// browser's (a new tab, the share sheet).

// The addresses the host needs, from the settings.
struct HostConfig {
  bool online = false;          // a sync address is set
  std::string store_url;        // + app id: "OpenGooglePlay"
  std::string more_url;         // "MoreGame"
  std::string feedback_url;     // "FeedBack"
  std::string facebook_url;     // "FaceBook"
  std::string twitter_url;      // "Twitter"
  std::string share_url;        // added to a shared text
  std::string leaderboard_url;  // "ShowLeaderBoard"; "" = this player's own scores only
  std::string player_id;        // the device identifier the service knows this install by
};

// The host of the desktop and browser builds. It logs each command on one
// line and acts on it:
//  - "GetNetWork": answers "CallBackNetState" with "1" when a sync address
//    is set and the machine is connected, else "0"; SetNetworkUp (the
//    browser's online and offline events) answers again when that changes.
//  - "ShowLeaderBoard": fetches the service's leaderboard and has the game
//    draw it ("ShowLeaderBoard" to kHostWindowsTarget with a table, below);
//    without an address, or when the fetch fails, the game shows the
//    player's own best scores. The fetch is a form post to leaderboard_url
//    of SetLeaderboardForm's fields (by default "phoneId" = player_id): the
//    device id travels in no URL. A service that takes no such post (404,
//    405) is asked again with GET, for the top only.
//  - "OpenGooglePlay" (store_url + the app id), "MoreGame", "FeedBack",
//    "FaceBook", "Twitter": opens the address; with none set, nothing
//    happens and one log line says why.
//  - "Vibrate": a short vibration of that many milliseconds (1 to 200)
//    where the machine has one.
//  - "Share": the share sheet or the clipboard; a copy shows a toast. The
//    text has the run's score when the argument is one (the game-over
//    page), else the best score known; then share_url.
//  - "TostMessage": a toast; "ShowWindows": a dialog with the text.
//  - "SubmitScoreAuto": the score is kept for a shared text; the score
//    itself reaches the service's leaderboard in the game's score post.
//  - "Interstitial", "ShowAds", "HideAds": no ads in these builds; nothing.
//
// The leaderboard table: "request" (int, counts up per "ShowLeaderBoard"),
// "state" ("loading", "service", "own"), for "service" "rows" (a table of
// tables "rank", "name" ("" when the service names nobody), "score", "you"
// (1 on this player's row) keyed "0", "1", ...), "player_rank" and
// "player_score" (0 when the service does not rank this player); for
// "own" a "reason": "no_address", "offline", "unreachable", "bad_answer".
class DesktopHost : public NativeHost {
 public:
  explicit DesktopHost(HostConfig config, std::unique_ptr<HostActions> actions = nullptr);
  // Only the network answer (tests of the bridge).
  explicit DesktopHost(bool online);
  ~DesktopHost() override;

  void OnFrame(Engine& engine) override;
  bool CanVibrate() const override { return actions_ && actions_->CanVibrate(); }
  void SetNetworkUp(bool up);
  // The leaderboard's address as fetched.
  std::string LeaderboardRequestUrl() const { return config_.leaderboard_url; }

  static constexpr std::size_t kTopRows = 10;

 protected:
  void OnCommand(const HostCommand& command) override;

 private:
  void Open(const char* command, const std::string& setting_name, const std::string& url);
  void ShowLeaderBoard();
  void FinishLeaderBoard();
  void ShareScore(const std::string& argument);
  std::string NetState() const;

  HostConfig config_;
  std::unique_ptr<HostActions> actions_;
  bool network_up_ = true;
  int leaderboard_request_ = 0;
  HttpTransferRef leaderboard_;
  bool leaderboard_posted_ = false;  // the transfer is the post, not the GET after it
  std::string best_score_;           // the last score sent with "SubmitScoreAuto"
};

// The table of the leaderboard JSON for the host windows, or null when the
// text is not a leaderboard (logged): {"top": [{"rank": 1, "score": N,
// "you": false, "name": "..."}, ...], "player": {"rank": R, "score": S} or
// null}; "you" and "name" may be left out. At most DesktopHost::kTopRows rows
// are kept.
TableRef ParseLeaderboard(std::string_view json);

class RecordingHost : public NativeHost {
 public:
  void Clear() { cleared_ = sent().size(); }
  // Commands sent since the last Clear.
  std::vector<HostCommand> recent() const;

 protected:
  void OnCommand(const HostCommand&) override {}

 private:
  std::size_t cleared_ = 0;
};

}  // namespace rw
