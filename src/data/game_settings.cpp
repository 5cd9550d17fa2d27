/*
 * Holds the one table of the game's settings, which is both declared to the platform and searched
 * for built-in defaults, so the two uses cannot drift apart.
 */
#include "data/game_settings.h"

using rw::SettingInfo;
using rw::SettingKind;

// The list is a static inside the function, built at the first call. Statics of other files can
// therefore ask for a default before main, whatever order the files are initialised in; a list at
// file level might not exist yet.
const std::vector<SettingInfo>& GameSettings() {
  using namespace game_setting;
  static const std::vector<SettingInfo> list = {
      {kSyncHost, "",
       "base address of the game service that takes every request, "
       "scheme://host[:port][/path]; empty = offline, nothing is sent",
       SettingKind::kAddress},
      {kMainHost, "", "main service address (kept for the service, not requested)"},
      {kUpdateHost, "", "update service address (kept, not requested)"},
      {kStatHost, "", "statistics service address (kept, not requested)"},
      {kWebHost, "", "base URL of the web server with the app icons; empty = none",
       SettingKind::kAddress},
      {kMoreUrl, "", "store page that lists the maker's apps (the More games button)"},
      {kDevelopName, "", "developer name shown on the store"},
      {kFaceBookUrl, "", "the maker's social page (the Facebook button)"},
      {kFeedBackUrl, "", "the maker's contact page (the Feedback button)"},
      {kStoreUrl, "",
       "store page of an app: the app's store id is appended (the banner, the recommended app)"},
      {kTwitterUrl, "", "the maker's page on Twitter"},
      {kShareUrl, "", "address put into a shared text (e.g. the game's store page)"},
      {kLeaderboardUrl, "",
       "the service's leaderboard (JSON); empty = derived from the sync address",
       SettingKind::kAddressWithQuery},
      {kReplay, "", "a file with a run record: the game plays that run at start, as it was played"},
  };
  return list;
}

void RegisterGameSettings() {
  rw::Settings::Declare(GameSettings());
}

// Compares the text of the names and ignores values set at run time. An unknown name gives the
// same empty string as a setting whose default is empty, so a misspelt name goes unnoticed.
std::string GameSettingDefault(std::string_view name) {
  for (const SettingInfo& s : GameSettings())
    if (name == s.name) return s.default_value;
  return "";
}
