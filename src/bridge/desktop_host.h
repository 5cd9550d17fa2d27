#pragma once
// The host of the desktop and browser builds: what the phone application
// does around the game on a phone, done by the game itself (the leaderboard
// from the game service, the store and social pages opened in the browser,
// the share sheet, toasts and dialogs drawn by the game's host windows). It
// acts on the commands of bridge/host_commands.h; the platform hands it the
// machine's actions (rw::HostActions) and knows nothing of what it does.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "bridge/host_commands.h"
#include "platform/host.h"
#include "platform/http.h"

namespace rw {
class PrefsStore;
class Settings;
}  // namespace rw

// The leaderboard's path on the game service, after the sync address.
inline constexpr const char* kLeaderboardPath = "/leaderboard";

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
//  - "GetNetWork": answers kNetStateCallback ("CallBackNetState") with "1" when a sync address
//    is set and the machine is connected, else "0"; SetNetworkUp (the
//    browser's online and offline events) answers again when that changes.
//  - "ShowLeaderBoard": fetches the service's leaderboard and has the game
//    draw it ("ShowLeaderBoard" to kHostWindowsTarget with a table, below);
//    without an address, or when the fetch fails, the game shows the
//    player's own best scores. The fetch is a form post to leaderboard_url
//    of SetLeaderboardForm's fields (by default "phoneId" = player_id; the
//    game's host signs them): the device id travels in no URL. A service that takes no such post
//    (404, 405) is asked again with GET, for the top only.
//  - "OpenGooglePlay" (store_url + the app id), "MoreGame", "FeedBack",
//    "FaceBook", "Twitter": opens the address; with none set, nothing
//    happens and one log line says why.
//  - "Share": the share sheet or the clipboard; a copy shows a toast. The
//    text has the run's score when the argument is one (the game-over
//    page), else the best score known; then share_url.
//  - "Vibrate": a short vibration of that many milliseconds (1 to 200)
//    where the machine has one.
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
class DesktopHost : public rw::NativeHost {
 public:
  explicit DesktopHost(HostConfig config, std::unique_ptr<rw::HostActions> actions = nullptr);
  // Only the network answer (tests of the bridge).
  explicit DesktopHost(bool online);
  ~DesktopHost() override;

  void OnFrame(rw::Engine& engine) override;
  void SetNetworkUp(bool up) override;
  bool CanVibrate() const override { return actions_ && actions_->CanVibrate(); }
  // The leaderboard's address as fetched.
  std::string LeaderboardRequestUrl() const { return config_.leaderboard_url; }

  // The fields of a leaderboard request, made when it is sent.
  using LeaderboardForm = std::function<rw::FormFields()>;
  // The fields of every later leaderboard request.
  void SetLeaderboardForm(LeaderboardForm form) { leaderboard_form_ = std::move(form); }

  static constexpr std::size_t kTopRows = 10;

 protected:
  void OnCommand(const rw::HostCommand& command) override;

 private:
  void Open(HostCommandId command, const std::string& setting_name, const std::string& url);
  void ShowLeaderBoard();
  void FinishLeaderBoard();
  void ShareScore(const std::string& argument);
  std::string NetState() const;

  HostConfig config_;
  std::unique_ptr<rw::HostActions> actions_;
  LeaderboardForm leaderboard_form_;
  bool network_up_ = true;
  int leaderboard_request_ = 0;
  rw::HttpTransferRef leaderboard_;
  bool leaderboard_posted_ = false;  // the transfer is the post, not the GET after it
  std::string best_score_;           // the last score sent with "SubmitScoreAuto"
};

// The table of the leaderboard JSON for the host windows, or null when the
// text is not a leaderboard (logged): {"top": [{"rank": 1, "score": N,
// "you": false, "name": "..."}, ...], "player": {"rank": R, "score": S} or
// null}; "you" and "name" may be left out. At most DesktopHost::kTopRows rows
// are kept.
rw::TableRef ParseLeaderboard(std::string_view json);

// The addresses of the settings and the stored service address, and the
// install's device identifier.
HostConfig MakeHostConfig(const rw::Settings& settings, rw::PrefsStore& prefs);
// The game's host for a run (GameHooks::make_host); its leaderboard
// requests name this install only signed with its credential.
std::unique_ptr<rw::NativeHost> MakeGameHost(const rw::Settings& settings, rw::PrefsStore& prefs,
                                             std::unique_ptr<rw::HostActions> actions);
