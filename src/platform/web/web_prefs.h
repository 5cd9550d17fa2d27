#pragma once
// The preferences store of the browser build: the values in memory, every
// write also in the browser's localStorage at once, so they survive a
// reload and a closed tab. When the browser refuses a write (storage
// turned off, or full) the value stays in memory, one console line says so,
// and the write is tried again a few times a second (RetryQueuedWrites):
// once space returns every value held back is stored, and a line says that.

#include <set>
#include <string>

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
  void RetryQueuedWrites() override;

 private:
  // How a value is kept: 'i' + decimal, 's' + text, 'h' + hex of the bytes.
  static constexpr int kStoredInt = 0, kStoredText = 1, kStoredBytes = 2;
  // Writes the value the store holds for `key` to the browser (removes it
  // there when there is none); false when the browser refuses.
  bool Write(std::string_view key);
  void Store(std::string_view key);
  // Keys whose last write the browser refused.
  std::set<std::string, std::less<>> unstored_;
  bool warned_ = false;
};

}  // namespace rw
