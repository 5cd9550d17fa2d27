/*
 * Keeps the values in one map whose entries are either an int or a string, so the kind is checked
 * on reading and a mismatch looks like a missing key.
 */
#include "platform/prefs.h"

namespace rw {

std::optional<int> MemoryPrefs::GetInt(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<int>(it->second)) return std::nullopt;
  return std::get<int>(it->second);
}

std::optional<std::string> MemoryPrefs::GetString(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) return std::nullopt;
  return std::get<std::string>(it->second);
}

void MemoryPrefs::SetInt(std::string_view key, int value) {
  // Assigning to the variant also drops a string held under this key.
  values_[std::string(key)] = value;
}

void MemoryPrefs::Delete(std::string_view key) {
  if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

void MemoryPrefs::SetString(std::string_view key, std::string_view value) {
  values_[std::string(key)] = std::string(value);
}

}  // namespace rw
