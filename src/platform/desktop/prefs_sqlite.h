#pragma once
// The desktop's preferences store: an SQLite database file.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/prefs.h"

struct sqlite3;

namespace rw {

// The store on an SQLite database file (prefs.sqlite in the data folder).
class SqlitePrefs : public PrefsStore {
 public:
  // Opens or creates the database at `path`. A file that cannot be opened
  // or is not a sound database is moved aside (renamed with a timestamp),
  // a warning is logged and a fresh one is created. If no file can be used
  // at all, the store lives in memory for this run (also with a warning).
  // Never fails.
  static std::unique_ptr<SqlitePrefs> Open(const std::string& path);
  ~SqlitePrefs() override;
  SqlitePrefs(const SqlitePrefs&) = delete;
  SqlitePrefs& operator=(const SqlitePrefs&) = delete;

  std::optional<int> GetInt(std::string_view key) const override;
  std::optional<std::string> GetString(std::string_view key) const override;
  void SetInt(std::string_view key, int value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void DeleteAll() override;

  // False when the store fell back to memory.
  bool persistent() const { return persistent_; }
  // Where a damaged file was moved to during Open, or "".
  const std::string& moved_aside() const { return moved_aside_; }

 private:
  SqlitePrefs(sqlite3* db, bool persistent) : db_(db), persistent_(persistent) {}
  sqlite3* db_;
  bool persistent_;
  std::string moved_aside_;
};

}  // namespace rw
