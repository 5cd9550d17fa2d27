#pragma once
// The persistent preferences store: int and string values by key.
//
// A key holds one value of one kind; writing the other kind replaces it. A
// read of the other kind (an int read of a string, or the reverse) finds
// nothing. Every write goes to disk at once in its own transaction, so a
// crash loses nothing already written (unless another process holds the
// file at that moment: see SqlitePrefs in platform/desktop/prefs_sqlite.h).

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace rw {

class PrefsStore {
 public:
  virtual ~PrefsStore() = default;
  virtual std::optional<int> GetInt(std::string_view key) const = 0;
  virtual std::optional<std::string> GetString(std::string_view key) const = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  // Removes one key (of either kind), and every key.
  virtual void Delete(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  // Tries again the writes a store had to keep back (see SqlitePrefs).
  virtual void RetryQueuedWrites() {}
};

// A store that lives in memory only (tests, and the fallback when no file can be written).
class MemoryPrefs : public PrefsStore {
 public:
  std::optional<int> GetInt(std::string_view key) const override;
  std::optional<std::string> GetString(std::string_view key) const override;
  void SetInt(std::string_view key, int value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void Delete(std::string_view key) override;
  void DeleteAll() override { values_.clear(); }

 private:
  std::map<std::string, std::variant<int, std::string>, std::less<>> values_;
};

}  // namespace rw
