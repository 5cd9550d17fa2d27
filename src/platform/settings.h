#pragma once
// Settings: values a program needs from its environment (service addresses,
// page addresses, a helper program) with built-in defaults that
// `--setting NAME=VALUE` overrides. The platform knows its own few; the
// program built on it declares the rest (Settings::Declare) before it reads
// its flags. The declared lists are the one source of the names, defaults
// and the help text.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

// What a setting's value must be.
enum class SettingKind {
  kText,
  // A service's base address: scheme://host[:port][/path], no query.
  kAddress,
  // The same, a query allowed.
  kAddressWithQuery,
};

struct SettingInfo {
  const char* name;
  const char* default_value;
  const char* meaning;
  SettingKind kind = SettingKind::kText;
};

class Settings {
 public:
  // Every setting known so far at its built-in default.
  Settings();

  // Adds a program's settings to those known (once, at start, before any
  // Settings is made and before the flags are read); a name known already
  // keeps its first entry.
  static void Declare(const std::vector<SettingInfo>& list);
  // The platform's own settings, then the declared ones.
  static const std::vector<SettingInfo>& Known();
  // The entry of a known setting; null for an unknown name.
  static const SettingInfo* Find(std::string_view name);
  // The built-in default of a known setting, "" for an unknown name.
  static std::string BuiltInDefault(std::string_view name);
  // The setting lines of `--help`.
  static std::string HelpText();

  // False (and nothing changes) for a name that is not a built-in setting.
  bool Set(std::string_view name, std::string value);
  // The current value; "" for an unknown name.
  std::string Get(std::string_view name) const;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

// The names the platform reads.
namespace setting {
inline constexpr const char* kUrlOpener = "url_opener";
inline constexpr const char* kHttpTimeout = "http_timeout";
}  // namespace setting

}  // namespace rw
