#include "platform/web/web_prefs.h"

#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>

#include <emscripten/emscripten.h>

#include "engine/log.h"
#include "platform/json.h"
#include "platform/services.h"
#include "platform/web/web_js.h"

namespace rw {
namespace {

// Strict UTF-8 without NUL: the texts that go through the browser's
// strings and back unchanged (no overlong forms, surrogates or code points
// past U+10FFFF; a NUL would end the C string on the way).
bool IsPlainText(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b == 0) return false;
    if (b < 0x80) {
      ++i;
      continue;
    }
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 ? 1 : -1;
    if (extra < 0 || b > 0xF4 || s.size() - i <= static_cast<std::size_t>(extra)) return false;
    char32_t cp = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    const char32_t least[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

std::string ToHexText(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

std::optional<std::string> FromHexText(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  auto digit = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  std::string out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

}  // namespace

WebPrefs::WebPrefs() {
  char* text = rw_prefs_load();
  std::optional<JsonValue> all;
  try {
    all = JsonValue::Parse(text);
  } catch (const JsonReadError&) {
  }
  std::free(text);
  if (!all || !all->IsObject()) return;
  for (const std::string& key : all->Keys()) {
    // [kind, value]; an entry of another shape is left out.
    try {
      const JsonValue entry = (*all)[key];
      if (!entry.IsArray() || entry.size() != 2) continue;
      const int kind = entry.at(0).AsInt();
      const JsonValue value = entry.at(1);
      if (kind == kStoredInt) {
        MemoryPrefs::SetInt(key, value.AsInt());
      } else if (kind == kStoredText) {
        MemoryPrefs::SetString(key, value.AsString());
      } else if (kind == kStoredBytes) {
        if (const auto bytes = FromHexText(value.AsString())) MemoryPrefs::SetString(key, *bytes);
      }
    } catch (const JsonReadError&) {
    }
  }
}

bool WebPrefs::Write(std::string_view key) {
  const std::string name(key);
  if (const std::optional<int> n = MemoryPrefs::GetInt(key))
    return rw_prefs_set(name.c_str(), kStoredInt, std::to_string(*n).c_str()) != 0;
  if (const std::optional<std::string> text = MemoryPrefs::GetString(key)) {
    // Text as it is (readable in the browser's storage); any other bytes
    // (a NUL, a byte that is not UTF-8) as hex digits, so every byte is kept.
    if (IsPlainText(*text)) return rw_prefs_set(name.c_str(), kStoredText, text->c_str()) != 0;
    return rw_prefs_set(name.c_str(), kStoredBytes, ToHexText(*text).c_str()) != 0;
  }
  rw_prefs_remove(name.c_str());
  return true;
}

void WebPrefs::Store(std::string_view key) {
  if (Write(key)) {
    if (auto it = unstored_.find(key); it != unstored_.end()) unstored_.erase(it);
    return;
  }
  unstored_.emplace(key);
  if (warned_) return;
  warned_ = true;
  LogWarning("prefs",
             "the browser refused to store preferences (storage full or turned off); they are "
             "kept in memory and stored as soon as it takes them");
}

void WebPrefs::RetryQueuedWrites() {
  if (unstored_.empty()) return;
  for (auto it = unstored_.begin(); it != unstored_.end();)
    it = Write(*it) ? unstored_.erase(it) : std::next(it);
  if (unstored_.empty() && warned_) {
    warned_ = false;
    LogInfo("prefs", "the browser stores preferences again; every value held back is stored");
  }
}

void WebPrefs::SetInt(std::string_view key, int value) {
  MemoryPrefs::SetInt(key, value);
  Store(key);
}

void WebPrefs::SetString(std::string_view key, std::string_view value) {
  MemoryPrefs::SetString(key, value);
  Store(key);
}

void WebPrefs::Delete(std::string_view key) {
  MemoryPrefs::Delete(key);
  Store(key);
}

void WebPrefs::DeleteAll() {
  MemoryPrefs::DeleteAll();
  unstored_.clear();
  rw_prefs_clear();
}

}  // namespace rw

// The page's tests reach the preferences store through these, as a desktop
// run's --pref-string writes one before start-up: a string of `length`
// bytes (any bytes) under `key`, and the stored string back (null when
// there is none; its length in *length; valid until the next call).
extern "C" EMSCRIPTEN_KEEPALIVE void rw_web_pref_set_string(const char* key, const char* bytes,
                                                            int length) {
  if (rw::PrefsStore* prefs = rw::GetServices().prefs)
    prefs->SetString(key, std::string_view(bytes, static_cast<std::size_t>(length)));
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* rw_web_pref_string(const char* key, int* length) {
  static std::string text;
  rw::PrefsStore* prefs = rw::GetServices().prefs;
  const std::optional<std::string> value = prefs ? prefs->GetString(key) : std::nullopt;
  if (!value) return nullptr;
  text = *value;
  *length = static_cast<int>(text.size());
  return text.data();
}
