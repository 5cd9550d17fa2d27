#include "platform/settings.h"

namespace rw {

const std::vector<SettingInfo>& Settings::BuiltIn() {
  static const std::vector<SettingInfo> list = {
      {setting::kSyncHost, "",
       "base address of the game service that takes every request, "
       "scheme://host[:port][/path]; empty = offline, nothing is sent"},
      {setting::kMainHost, "", "main service address (kept for the service, not requested)"},
      {setting::kUpdateHost, "", "update service address (kept, not requested)"},
      {setting::kStatHost, "", "statistics service address (kept, not requested)"},
      {setting::kWebHost, "", "base URL of the web server with the app icons; empty = none"},
      {setting::kMoreUrl, "", "store page that lists the maker's apps (the More games button)"},
      {setting::kDevelopName, "", "developer name shown on the store"},
      {setting::kFaceBookUrl, "", "the maker's social page (the Facebook button)"},
      {setting::kFeedBackUrl, "", "the maker's contact page (the Feedback button)"},
      {setting::kStoreUrl, "",
       "store page of an app: the app's store id is appended (the banner, the recommended app)"},
      {setting::kTwitterUrl, "", "the maker's page on Twitter"},
      {setting::kShareUrl, "", "address put into a shared text (e.g. the game's store page)"},
      {setting::kLeaderboardUrl, "",
       "the service's leaderboard (JSON); empty = derived from the sync address"},
      {setting::kUrlOpener, "xdg-open",
       "desktop: program that opens a web address in the system's browser (one argument)"},
      {setting::kHttpTimeout, "30",
       "seconds a transfer may take in all (connecting: at most 10 of them)"},
      {setting::kReplay, "",
       "a file with a run record: the game plays that run at start, as it was played"},
  };
  return list;
}

std::string Settings::BuiltInDefault(std::string_view name) {
  for (const auto& s : BuiltIn())
    if (name == s.name) return s.default_value;
  return "";
}

std::string Settings::HelpText() {
  std::string text = "Settings (--setting NAME=VALUE):\n";
  for (const auto& s : BuiltIn()) {
    std::string line = "  " + std::string(s.name);
    line.resize(24, ' ');
    text += line + s.meaning;
    text += std::string(" (default: ") + (*s.default_value ? s.default_value : "empty") + ")\n";
  }
  return text;
}

Settings::Settings() {
  for (const auto& s : BuiltIn()) values_[s.name] = s.default_value;
}

bool Settings::Set(std::string_view name, std::string value) {
  auto it = values_.find(name);
  if (it == values_.end()) return false;
  it->second = std::move(value);
  return true;
}

std::string Settings::Get(std::string_view name) const {
  auto it = values_.find(name);
  return it == values_.end() ? std::string() : it->second;
}

}  // namespace rw
