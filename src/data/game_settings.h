#pragma once
// The game's settings: the service and page addresses it reads, with their
// built-in defaults and help lines. Each program of the game declares them
// to the platform (RegisterGameSettings) before it reads its flags.

#include <string>
#include <string_view>
#include <vector>

#include "platform/settings.h"

namespace game_setting {
inline constexpr const char* kSyncHost = "sync_host";
inline constexpr const char* kMainHost = "main_host";
inline constexpr const char* kUpdateHost = "update_host";
inline constexpr const char* kStatHost = "stat_host";
inline constexpr const char* kWebHost = "web_host";
inline constexpr const char* kMoreUrl = "more_url";
inline constexpr const char* kDevelopName = "develop_name";
inline constexpr const char* kFaceBookUrl = "facebook_url";
inline constexpr const char* kFeedBackUrl = "feedback_url";
inline constexpr const char* kStoreUrl = "store_url";
inline constexpr const char* kTwitterUrl = "twitter_url";
inline constexpr const char* kShareUrl = "share_url";
inline constexpr const char* kLeaderboardUrl = "leaderboard_url";
inline constexpr const char* kReplay = "replay";
}  // namespace game_setting

// The game's settings, in the order of `--help`.
const std::vector<rw::SettingInfo>& GameSettings();
// Declares them to the platform; once, first thing in main.
void RegisterGameSettings();
// The built-in default of one of them ("" for another name). Safe before
// main: the game's statics take their first values from it.
std::string GameSettingDefault(std::string_view name);
