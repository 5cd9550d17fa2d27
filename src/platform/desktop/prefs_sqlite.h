#pragma once
// The desktop's preferences store: an SQLite database file.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rw {

// The store on an SQLite database file (prefs.sqlite in the data folder).
//
// Another process may hold the file (a backup tool, a second copy of the
// game in a long write). That is not damage: the store never blocks play
// for it. A write that cannot be made at once is queued in memory, reads
// see it, and it is stored by RetryQueuedWrites (a few times a second,
// from a frame service) or at the latest when the store closes, which
// waits up to kCloseWaitMs for the lock. Reads the file cannot answer now
// get the value this store last read or wrote.
//
// What is kept back is never only in memory: each time a write has to wait,
// everything waiting is also written and synced to "<path>.unsaved" beside
// the database, so a change the player was shown survives a crash, a kill
// or a lock held past the close wait. The next Open merges that file into
// the database and removes it.
class SqlitePrefs : public PrefsStore {
 public:
  // How this process uses the file: as its writer, or as a guest beside
  // another copy of the game that owns the data folder. A guest reads the
  // file as it stands and keeps its own changes in memory (reads see them);
  // it writes nothing, so it can never undo what the owner stores.
  enum class Role { Writer, Guest };

  // How long Open waits for a file another process holds before it goes
  // on without its values, and how long the store waits at close.
  static constexpr int kOpenWaitMs = 1000;
  static constexpr int kCloseWaitMs = 2000;

  // Opens or creates the database at `path`. Only a file SQLite finds
  // corrupt or not a database is moved aside (renamed with a timestamp,
  // with a warning that says which) and replaced by a fresh one. A file
  // still locked after kOpenWaitMs is used as it is once it is free. A
  // file that cannot be opened at all, and a symbolic link to a missing
  // file (it would create the database elsewhere), leave the store in
  // memory for this run (with a warning). A folder where SQLite keeps the
  // file's journal ("<path>-journal", "-wal", "-shm") is in the way, not
  // damage: it is moved aside with a warning that names it. Never fails.
  static std::unique_ptr<SqlitePrefs> Open(const std::string& path, Role role = Role::Writer);
  // The file that holds the writes still waiting for the database.
  static std::string UnsavedPath(const std::string& path) { return path + ".unsaved"; }
  ~SqlitePrefs() override;
  SqlitePrefs(const SqlitePrefs&) = delete;
  SqlitePrefs& operator=(const SqlitePrefs&) = delete;

  std::optional<int> GetInt(std::string_view key) const override;
  std::optional<std::string> GetString(std::string_view key) const override;
  void SetInt(std::string_view key, int value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void Delete(std::string_view key) override;
  void DeleteAll() override;
  void RetryQueuedWrites() override;

  // False when the store fell back to memory.
  bool persistent() const { return persistent_; }
  // Where a damaged file was moved to during Open, or "".
  const std::string& moved_aside() const { return moved_aside_; }
  // Writes waiting for the file (each key counts once; a delete-all counts one).
  std::size_t queued() const { return queued_.size() + (queued_delete_all_ ? 1 : 0); }

 private:
  // monostate: no value (queued: the key is to be deleted)
  using Value = std::variant<std::monostate, int, std::string>;
  enum class Read { Done, Busy, Failed };

  SqlitePrefs(sqlite3* db, bool persistent, std::string path, Role role = Role::Writer)
      : db_(db), persistent_(persistent), path_(std::move(path)), role_(role) {}
  Value Lookup(std::string_view key) const;
  Read ReadRow(std::string_view key, Value& out) const;
  void Queue(std::string_view key, Value value);
  // Stores the queued writes in one transaction; false while the file is busy.
  bool Flush();
  // Writes and syncs what is queued to UnsavedPath (when it changed since
  // the last time), and removes that file once nothing waits.
  void SaveUnsaved();
  void RemoveUnsaved();
  // Queues what an earlier run left in UnsavedPath.
  void MergeUnsaved();

  sqlite3* db_;
  // The read of one key, prepared at the first read (ReadRow).
  mutable sqlite3_stmt* select_ = nullptr;
  bool persistent_;
  std::string path_;
  Role role_;
  std::string moved_aside_;
  std::map<std::string, Value, std::less<>> queued_;
  bool queued_delete_all_ = false;
  // Counts changes to the queue; what UnsavedPath holds is of change saved_change_.
  unsigned change_ = 0;
  unsigned saved_change_ = 0;
  bool unsaved_on_disk_ = false;
  bool unsaved_failure_reported_ = false;
  bool busy_reported_ = false;
  // What this store last read from the file or stored in it, by key.
  mutable std::map<std::string, Value, std::less<>> known_;
};

}  // namespace rw
