#pragma once
// The preferences store of the browser build: the values in memory, every
// write also in the browser's localStorage at once, so they survive a
// reload and a closed tab. When the browser keeps no storage (turned off,
// full) the values last for this visit and one warning is logged.

#include "platform/prefs.h"

namespace rw {

class WebPrefs : public MemoryPrefs {
 public:
  // Loads what the browser holds.
  WebPrefs();
  void SetInt(std::string_view key, int value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void Delete(std::string_view key) override;
  void DeleteAll() override;

 private:
  // How a value is kept: 'i' + decimal, 's' + text, 'h' + hex of the bytes.
  static constexpr int kStoredInt = 0, kStoredText = 1, kStoredBytes = 2;
  void Store(std::string_view key, int kind, const std::string& value);
  bool warned_ = false;
};

}  // namespace rw
