// The preferences store in SQLite (SqlitePrefs).
//
// Sections: opening (health of a file, moving a damaged one aside, a folder
// in the way); the unsaved file (save, remove, merge at start); reads;
// queued writes and Flush.

#include "platform/desktop/prefs_sqlite.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/log.h"
#include "platform/desktop/prefs_unsaved.h"

namespace rw {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";

// One prepared statement, finalized on scope exit. Keys and values are
// always bound as parameters, never spliced into the SQL text.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }
  void BindText(int index, std::string_view text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

bool IsBusy(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// What opening a file found.
enum class Health { Sound, Busy, Corrupt, NotADatabase, Unusable };

Health FromCode(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Health::Busy;
    case SQLITE_CORRUPT:
      return Health::Corrupt;
    case SQLITE_NOTADB:
      return Health::NotADatabase;
    default:
      return Health::Unusable;
  }
}

// Runs the integrity check and makes the table when it is missing. Only
// this check's verdict, or SQLite's own corrupt and not-a-database codes,
// call a file damaged; a lock held elsewhere is Busy.
Health CheckAndPrepare(sqlite3* db) {
  {
    Statement check(db, "PRAGMA quick_check");
    if (!check.ok()) return FromCode(sqlite3_extended_errcode(db));
    const int rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return FromCode(rc);
    const unsigned char* text = sqlite3_column_text(check.get(), 0);
    if (!text || std::string_view(reinterpret_cast<const char*>(text)) != "ok")
      return Health::Corrupt;
  }
  // Making the table takes the write lock; look first, so a file another
  // process only reads (or a read-only one) opens without it.
  {
    Statement look(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'");
    if (!look.ok()) return FromCode(sqlite3_extended_errcode(db));
    const int rc = sqlite3_step(look.get());
    if (rc == SQLITE_ROW) return Health::Sound;
    if (rc != SQLITE_DONE) return FromCode(rc);
  }
  const int rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? Health::Sound : FromCode(sqlite3_extended_errcode(db));
}

// Opens the file and checks it, waiting up to wait_ms for a lock held elsewhere.
sqlite3* TryOpen(const std::string& path, int wait_ms, Health& health) {
  sqlite3* db = nullptr;
  const int rc =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    health = FromCode(rc);
    if (health == Health::Busy) health = Health::Unusable;
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, wait_ms);
  health = CheckAndPrepare(db);
  // In play a lock held elsewhere is never waited for: the write is queued.
  sqlite3_busy_timeout(db, 0);
  if (health == Health::Sound || health == Health::Busy) return db;
  sqlite3_close(db);
  return nullptr;
}

std::string Timestamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Renames the damaged file (and any journal beside it, which would otherwise
// be replayed into the fresh database) to "<path>.corrupt-<time>". Returns
// the new name of the main file, or "" when there was none or it could not be moved.
std::string MoveAside(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string stem = path + ".corrupt-" + Timestamp();
  std::string target = stem;
  for (int n = 1; fs::exists(target, ec); ++n) target = stem + "-" + std::to_string(n);
  if (!fs::exists(path, ec)) return "";  // nothing to move: the folder itself is unusable
  fs::rename(path, target, ec);
  if (ec) return "";
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, target + suffix, ec);
  }
  return target;
}

// A symbolic link whose target is missing: SQLite would create the
// database wherever it points, outside the data folder.
bool IsDanglingLink(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(path, ec)) && !fs::exists(path, ec);
}

// Moves aside a folder that stands where SQLite keeps one of the file's
// companions (its journal, write-ahead log or shared-memory index): SQLite
// cannot open the database while it is there. False, with `what` saying
// why, when such a folder cannot be moved.
bool ClearFolderInTheWay(const std::string& path, std::string& what) {
  namespace fs = std::filesystem;
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    std::error_code ec;
    const std::string companion = path + suffix;
    if (!fs::is_directory(fs::symlink_status(companion, ec))) continue;
    const std::string stem = companion + ".in-the-way-" + Timestamp();
    std::string target = stem;
    for (int n = 1; fs::exists(target, ec); ++n) target = stem + "-" + std::to_string(n);
    fs::rename(companion, target, ec);
    if (ec) {
      what = "cannot be opened: '" + companion +
             "' is a folder where the database keeps its journal, and it cannot be moved";
      return false;
    }
    LogWarning("prefs", "'" + companion +
                            "' is a folder where the preferences database keeps its journal; "
                            "moved to '" +
                            target + "'");
  }
  return true;
}

}  // namespace

std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const std::string& path, Role role) {
  auto in_memory = [&](const std::string& why) {
    LogWarning("prefs", "preferences database '" + path + "' " + why +
                            "; preferences are kept in memory and lost at exit");
    Health ignored;
    return std::unique_ptr<SqlitePrefs>(
        new SqlitePrefs(TryOpen(":memory:", 0, ignored), false, ":memory:"));
  };
  if (IsDanglingLink(path)) return in_memory("is a symbolic link to a missing file (not followed)");
  // A guest changes nothing in the folder: what is in the way, or damaged,
  // is the owner's to mend.
  if (std::string what; role == Role::Writer && !ClearFolderInTheWay(path, what))
    return in_memory(what);

  Health health = Health::Unusable;
  if (sqlite3* db = TryOpen(path, kOpenWaitMs, health)) {
    if (health == Health::Busy && role == Role::Writer)
      LogWarning("prefs", "preferences database '" + path +
                              "' is locked by another process; going on with what can be read, "
                              "changes are stored once it is free");
    auto store = std::unique_ptr<SqlitePrefs>(new SqlitePrefs(db, true, path, role));
    if (role == Role::Writer) store->MergeUnsaved();
    return store;
  }
  if ((health != Health::Corrupt && health != Health::NotADatabase) || role == Role::Guest)
    return in_memory("cannot be opened");

  const std::string damage = health == Health::Corrupt ? "is corrupt" : "is not a database";
  const std::string moved = MoveAside(path);
  if (moved.empty()) return in_memory(damage + " and cannot be moved aside");
  LogWarning("prefs", "preferences database '" + path + "' " + damage +
                          " (SQLite says so); moved to '" + moved +
                          "', starting with empty preferences");
  sqlite3* db = TryOpen(path, kOpenWaitMs, health);
  if (!db || health != Health::Sound) {
    sqlite3_close(db);
    auto store = in_memory("cannot be created");
    store->moved_aside_ = moved;
    return store;
  }
  auto store = std::unique_ptr<SqlitePrefs>(new SqlitePrefs(db, true, path, role));
  store->moved_aside_ = moved;
  // Writes an earlier run could not store belong to the damaged file's
  // values: they are not replayed into the fresh one, but kept beside it.
  std::error_code ec;
  if (std::filesystem::exists(UnsavedPath(path), ec))
    std::filesystem::rename(UnsavedPath(path), moved + ".unsaved", ec);
  return store;
}

SqlitePrefs::~SqlitePrefs() {
  if (queued() > 0 && role_ == Role::Writer) {
    sqlite3_busy_timeout(db_, kCloseWaitMs);
    if (!Flush() && queued() > 0) {
      SaveUnsaved();
      LogWarning("prefs", std::to_string(queued()) + " change(s) to the preferences in '" + path_ +
                              "' could not be stored now: another process kept the file locked" +
                              (unsaved_on_disk_ ? "; they are kept in '" + UnsavedPath(path_) +
                                                      "' and stored at the next start"
                                                : ""));
    }
  }
  // A statement left unfinalized would keep the connection open.
  sqlite3_finalize(select_);
  sqlite3_close(db_);
}

void SqlitePrefs::SaveUnsaved() {
  if (!persistent_ || role_ != Role::Writer || saved_change_ == change_) return;
  UnsavedWrites unsaved;
  unsaved.delete_all = queued_delete_all_;
  for (const auto& [key, value] : queued_) unsaved.writes.emplace(key, value);
  if (WriteFileSynced(UnsavedPath(path_), EncodeUnsaved(unsaved))) {
    saved_change_ = change_;
    unsaved_on_disk_ = true;
  } else if (!unsaved_failure_reported_) {
    unsaved_failure_reported_ = true;
    LogWarning("prefs", "cannot write '" + UnsavedPath(path_) +
                            "': changes waiting for the preferences database are in memory only");
  }
}

void SqlitePrefs::RemoveUnsaved() {
  if (!unsaved_on_disk_) return;
  std::error_code ec;
  std::filesystem::remove(UnsavedPath(path_), ec);
  unsaved_on_disk_ = false;
  saved_change_ = change_;
}

void SqlitePrefs::MergeUnsaved() {
  const std::string file = UnsavedPath(path_);
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return;
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::optional<UnsavedWrites> unsaved =
      in && std::filesystem::is_regular_file(file, ec) ? DecodeUnsaved(text.str()) : std::nullopt;
  if (!unsaved) {
    const std::string aside = file + ".corrupt-" + Timestamp();
    std::filesystem::rename(file, aside, ec);
    LogWarning("prefs",
               "'" + file + "' is not a file of waiting changes; moved to '" + aside + "'");
    return;
  }
  unsaved_on_disk_ = true;
  if (unsaved->delete_all) {
    queued_.clear();
    queued_delete_all_ = true;
  }
  for (const auto& [key, value] : unsaved->writes) queued_.insert_or_assign(key, value);
  // What is on disk is what is queued: nothing to write again while busy.
  saved_change_ = ++change_;
  const std::size_t count = queued();
  if (Flush())
    LogInfo("prefs", std::to_string(count) +
                         " change(s) an earlier run could not store are now "
                         "in the preferences database");
}

SqlitePrefs::Read SqlitePrefs::ReadRow(std::string_view key, Value& out) const {
  // One statement for every read, prepared at the first (preparing it
  // cost more than the read itself: about 22,000 instructions a read at
  // start-up, where the game reads some thirty keys). It is reset before
  // this returns, so it never holds the file's read lock between reads.
  if (!select_ && sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1", -1, &select_,
                                     nullptr) != SQLITE_OK) {
    sqlite3_finalize(select_);
    select_ = nullptr;
    return IsBusy(sqlite3_extended_errcode(db_)) ? Read::Busy : Read::Failed;
  }
  struct Reset {
    sqlite3_stmt* s;
    ~Reset() {
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
    }
  } const reset{select_};
  sqlite3_stmt* const s = select_;
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  const int rc = sqlite3_step(s);
  out = std::monostate{};
  if (rc == SQLITE_DONE) return Read::Done;
  if (rc != SQLITE_ROW) return IsBusy(rc) ? Read::Busy : Read::Failed;
  switch (sqlite3_column_type(s, 0)) {
    case SQLITE_INTEGER: {
      const sqlite3_int64 v = sqlite3_column_int64(s, 0);
      if (v >= INT32_MIN && v <= INT32_MAX) out = static_cast<int>(v);  // else not ours
      break;
    }
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      const int size = sqlite3_column_bytes(s, 0);
      out = std::string(text ? text : "", static_cast<std::size_t>(size));
      break;
    }
    default:
      break;
  }
  return Read::Done;
}

SqlitePrefs::Value SqlitePrefs::Lookup(std::string_view key) const {
  if (auto it = queued_.find(key); it != queued_.end()) return it->second;
  if (queued_delete_all_) return std::monostate{};
  Value value;
  switch (ReadRow(key, value)) {
    case Read::Done:
      known_.insert_or_assign(std::string(key), value);
      return value;
    case Read::Busy:
      if (auto it = known_.find(key); it != known_.end()) return it->second;
      return std::monostate{};
    case Read::Failed:
      return std::monostate{};
  }
  return std::monostate{};
}

std::optional<int> SqlitePrefs::GetInt(std::string_view key) const {
  const Value v = Lookup(key);
  if (const int* n = std::get_if<int>(&v)) return *n;
  return std::nullopt;
}

std::optional<std::string> SqlitePrefs::GetString(std::string_view key) const {
  Value v = Lookup(key);
  if (std::string* text = std::get_if<std::string>(&v)) return std::move(*text);
  return std::nullopt;
}

void SqlitePrefs::Queue(std::string_view key, Value value) {
  queued_.insert_or_assign(std::string(key), std::move(value));
  ++change_;
  Flush();
}

void SqlitePrefs::SetInt(std::string_view key, int value) {
  Queue(key, value);
}

void SqlitePrefs::SetString(std::string_view key, std::string_view value) {
  Queue(key, std::string(value));
}

void SqlitePrefs::Delete(std::string_view key) {
  Queue(key, std::monostate{});
}

void SqlitePrefs::DeleteAll() {
  queued_.clear();
  queued_delete_all_ = true;
  ++change_;
  Flush();
}

void SqlitePrefs::RetryQueuedWrites() {
  if (queued() > 0) Flush();
}

bool SqlitePrefs::Flush() {
  if (queued() == 0) return true;
  // A guest's changes live in memory only (see Role).
  if (role_ == Role::Guest) return false;
  // One transaction for everything queued: the file holds all of it or none.
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  bool busy = IsBusy(rc);
  std::string failure;  // a fault other than a lock: the writes are dropped, as they always were
  if (rc != SQLITE_OK && !busy) failure = sqlite3_errmsg(db_);
  if (rc == SQLITE_OK && queued_delete_all_) {
    rc = sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) failure = sqlite3_errmsg(db_);
  }
  if (rc == SQLITE_OK && !queued_.empty()) {
    // The table may still be missing when the file was locked at start-up.
    rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    Statement put(db_, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)");
    Statement drop(db_, "DELETE FROM prefs WHERE key = ?1");
    if (rc != SQLITE_OK || !put.ok() || !drop.ok()) {
      rc = SQLITE_ERROR;
      failure = sqlite3_errmsg(db_);
    }
    for (auto it = queued_.begin(); rc == SQLITE_OK && it != queued_.end(); ++it) {
      const bool deleting = std::holds_alternative<std::monostate>(it->second);
      Statement& s = deleting ? drop : put;
      sqlite3_reset(s.get());
      s.BindText(1, it->first);
      if (const int* n = std::get_if<int>(&it->second))
        sqlite3_bind_int64(s.get(), 2, *n);
      else if (!deleting)
        s.BindText(2, std::get<std::string>(it->second));
      if (sqlite3_step(s.get()) != SQLITE_DONE) {
        rc = SQLITE_ERROR;
        failure = sqlite3_errmsg(db_);
      }
    }
  }
  if (rc == SQLITE_OK) {
    rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    // A reader elsewhere can hold the commit off: then it is tried again later.
    busy = IsBusy(rc);
    if (rc != SQLITE_OK && !busy) failure = sqlite3_errmsg(db_);
  }
  if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_))
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);

  if (busy && failure.empty()) {
    SaveUnsaved();
    if (!busy_reported_)
      LogWarning("prefs", "preferences database '" + path_ + "' is locked by another process; " +
                              std::to_string(queued()) +
                              " change(s) kept in memory until it is free");
    busy_reported_ = true;
    return false;
  }
  if (!failure.empty()) {
    if (queued_delete_all_) LogWarning("prefs", "cannot delete the preferences: " + failure);
    for (const auto& [key, value] : queued_)
      LogWarning("prefs", "cannot store '" + key + "': " + failure);
  } else {
    if (queued_delete_all_) known_.clear();
    for (auto& [key, value] : queued_) known_.insert_or_assign(key, std::move(value));
    if (busy_reported_)
      LogInfo("prefs", "preferences database '" + path_ + "' is free again; queued changes stored");
  }
  busy_reported_ = false;
  queued_.clear();
  queued_delete_all_ = false;
  // After a fault the file of waiting changes still holds the newest values
  // that reached no database: it stays for the next start.
  if (failure.empty()) RemoveUnsaved();
  return failure.empty();
}

}  // namespace rw
