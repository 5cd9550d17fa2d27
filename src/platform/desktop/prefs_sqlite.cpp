#include "platform/desktop/prefs_sqlite.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/log.h"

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

// True when the database answers an integrity check with "ok" and has its table.
bool CheckAndPrepare(sqlite3* db) {
  {
    Statement check(db, "PRAGMA quick_check");
    if (!check.ok() || sqlite3_step(check.get()) != SQLITE_ROW) return false;
    const unsigned char* text = sqlite3_column_text(check.get(), 0);
    if (!text || std::string_view(reinterpret_cast<const char*>(text)) != "ok") return false;
  }
  return sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK;
}

sqlite3* TryOpen(const std::string& path) {
  sqlite3* db = nullptr;
  const int rc =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    if (CheckAndPrepare(db)) return db;
  }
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

}  // namespace

std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const std::string& path) {
  if (sqlite3* db = TryOpen(path)) return std::unique_ptr<SqlitePrefs>(new SqlitePrefs(db, true));

  std::string moved = MoveAside(path);
  if (!moved.empty()) {
    LogWarning("prefs", "preferences database '" + path +
                            "' could not be opened or is damaged; moved to '" + moved +
                            "', starting with empty preferences");
    if (sqlite3* db = TryOpen(path)) {
      auto store = std::unique_ptr<SqlitePrefs>(new SqlitePrefs(db, true));
      store->moved_aside_ = moved;
      return store;
    }
  }
  LogWarning("prefs", "cannot create the preferences database '" + path +
                          "'; preferences are kept in memory and lost at exit");
  sqlite3* db = TryOpen(":memory:");
  auto store = std::unique_ptr<SqlitePrefs>(new SqlitePrefs(db, false));
  store->moved_aside_ = moved;
  return store;
}

SqlitePrefs::~SqlitePrefs() {
  sqlite3_close(db_);
}

std::optional<int> SqlitePrefs::GetInt(std::string_view key) const {
  Statement s(db_, "SELECT value FROM prefs WHERE key = ?1 AND typeof(value) = 'integer'");
  if (!s.ok()) return std::nullopt;
  s.BindText(1, key);
  if (sqlite3_step(s.get()) != SQLITE_ROW) return std::nullopt;
  const sqlite3_int64 v = sqlite3_column_int64(s.get(), 0);
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;  // not written by this store
  return static_cast<int>(v);
}

std::optional<std::string> SqlitePrefs::GetString(std::string_view key) const {
  Statement s(db_, "SELECT value FROM prefs WHERE key = ?1 AND typeof(value) = 'text'");
  if (!s.ok()) return std::nullopt;
  s.BindText(1, key);
  if (sqlite3_step(s.get()) != SQLITE_ROW) return std::nullopt;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
  const int size = sqlite3_column_bytes(s.get(), 0);
  return std::string(text ? text : "", static_cast<std::size_t>(size));
}

void SqlitePrefs::SetInt(std::string_view key, int value) {
  Statement s(db_, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)");
  if (s.ok()) {
    s.BindText(1, key);
    sqlite3_bind_int64(s.get(), 2, value);
  }
  if (!s.ok() || sqlite3_step(s.get()) != SQLITE_DONE)
    LogWarning("prefs", "cannot store '" + std::string(key) + "': " + sqlite3_errmsg(db_));
}

void SqlitePrefs::SetString(std::string_view key, std::string_view value) {
  Statement s(db_, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)");
  if (s.ok()) {
    s.BindText(1, key);
    s.BindText(2, value);
  }
  if (!s.ok() || sqlite3_step(s.get()) != SQLITE_DONE)
    LogWarning("prefs", "cannot store '" + std::string(key) + "': " + sqlite3_errmsg(db_));
}

void SqlitePrefs::DeleteAll() {
  if (sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr) != SQLITE_OK)
    LogWarning("prefs", std::string("cannot delete the preferences: ") + sqlite3_errmsg(db_));
}

}  // namespace rw
