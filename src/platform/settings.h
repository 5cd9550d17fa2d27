#pragma once
// Settings: values the game needs from its environment (service addresses,
// page addresses) with built-in defaults that `--setting NAME=VALUE`
// overrides. The built-in list is the one source of the names, defaults and
// the help text.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

struct SettingInfo {
  const char* name;
  const char* default_value;
  const char* meaning;
};

class Settings {
 public:
  // Every setting at its built-in default.
  Settings();

  static const std::vector<SettingInfo>& BuiltIn();
  // The built-in default of a known setting, "" for an unknown name.
  static std::string BuiltInDefault(std::string_view name);
  // The setting lines of `ropewick --help`.
  static std::string HelpText();

  // False (and nothing changes) for a name that is not a built-in setting.
  bool Set(std::string_view name, std::string value);
  // The current value; "" for an unknown name.
  std::string Get(std::string_view name) const;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

// The names the game reads.
namespace setting {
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
inline constexpr const char* kUrlOpener = "url_opener";
inline constexpr const char* kHttpTimeout = "http_timeout";
inline constexpr const char* kReplay = "replay";
}  // namespace setting

}  // namespace rw
