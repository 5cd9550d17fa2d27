/*
 * Keeps one process-wide list of setting descriptions, and in each Settings object a map of
 * current values copied from that list's defaults. The constructor copies the list once, so a name
 * declared later shows in Find and the help, while an object made earlier still refuses it in Set.
 */
#include "platform/settings.h"

namespace rw {

namespace {

std::vector<SettingInfo>& KnownList() {
  static std::vector<SettingInfo> list = {
      {setting::kUrlOpener, "xdg-open",
       "desktop: program that opens a web address in the system's browser (one argument)"},
      {setting::kHttpTimeout, "30",
       "seconds a transfer may take in all (connecting: at most 10 of them)"},
  };
  return list;
}

}  // namespace

// Each name is checked against the growing list, so a repeat within one call is dropped too.
// Growth can move the entries, so pointers from an earlier Find must not be kept across this call.
void Settings::Declare(const std::vector<SettingInfo>& list) {
  for (const SettingInfo& info : list)
    if (!Find(info.name)) KnownList().push_back(info);
}

const std::vector<SettingInfo>& Settings::Known() {
  return KnownList();
}

const SettingInfo* Settings::Find(std::string_view name) {
  for (const SettingInfo& s : KnownList())
    if (name == s.name) return &s;
  return nullptr;
}

std::string Settings::BuiltInDefault(std::string_view name) {
  const SettingInfo* info = Find(name);
  return info ? info->default_value : "";
}

std::string Settings::HelpText() {
  std::string text = "Settings (--setting NAME=VALUE):\n";
  for (const auto& s : Known()) {
    std::string line = "  " + std::string(s.name);
    // Pads to a 24-column field; a name of up to 21 characters keeps a gap before its meaning.
    line.resize(24, ' ');
    text += line + s.meaning;
    text += std::string(" (default: ") + (*s.default_value ? s.default_value : "empty") + ")\n";
  }
  return text;
}

Settings::Settings() {
  for (const auto& s : Known()) values_[s.name] = s.default_value;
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
