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
  void Store(std::string_view key, bool is_int, const std::string& value);
  bool warned_ = false;
};

}  // namespace rw
