#include "platform/web/web_prefs.h"

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "platform/web/web_js.h"

namespace rw {

WebPrefs::WebPrefs() {
  char* text = rw_prefs_load();
  const nlohmann::json all = nlohmann::json::parse(text, nullptr, false);
  std::free(text);
  if (!all.is_object()) return;
  for (const auto& [key, entry] : all.items()) {
    if (!entry.is_array() || entry.size() != 2) continue;
    if (entry[0] == 0 && entry[1].is_number_integer())
      MemoryPrefs::SetInt(key, entry[1].get<int>());
    else if (entry[0] == 1 && entry[1].is_string())
      MemoryPrefs::SetString(key, entry[1].get<std::string>());
  }
}

void WebPrefs::Store(std::string_view key, bool is_int, const std::string& value) {
  if (rw_prefs_set(std::string(key).c_str(), is_int ? 1 : 0, value.c_str()) || warned_) return;
  warned_ = true;
  LogWarning("prefs", "the browser refused to store preferences; they last for this visit only");
}

void WebPrefs::SetInt(std::string_view key, int value) {
  MemoryPrefs::SetInt(key, value);
  Store(key, true, std::to_string(value));
}

void WebPrefs::SetString(std::string_view key, std::string_view value) {
  MemoryPrefs::SetString(key, value);
  Store(key, false, std::string(value));
}

void WebPrefs::Delete(std::string_view key) {
  MemoryPrefs::Delete(key);
  rw_prefs_remove(std::string(key).c_str());
}

void WebPrefs::DeleteAll() {
  MemoryPrefs::DeleteAll();
  rw_prefs_clear();
}

}  // namespace rw
