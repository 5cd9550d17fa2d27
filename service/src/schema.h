#pragma once
// The one schema of both stores. Plain SQL that SQLite, PostgreSQL and
// the engines that speak PostgreSQL's protocol all take: no extensions,
// no server-side functions, no sequences.
//
// The schema has a version (table schema_version, one row). At start the
// service runs, in one transaction, every migration above the stored
// version, and refuses a store whose version is newer than its own. A new
// column or table is a new entry at the end of kMigrations; an entry is
// never changed once released.

#include <cstddef>

namespace svc::schema {

inline constexpr const char* kVersionTable =
    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";

struct Migration {
  const char* const* statements;
  std::size_t count;
};

// 1: the installs. A store made before the version table has these
// already (IF NOT EXISTS) and is version 0.
inline constexpr const char* kInstalls[] = {
    "CREATE TABLE IF NOT EXISTS installs ("
    " id_hash TEXT PRIMARY KEY,"  // HMAC-SHA-256 of the device id, hex
    " platform TEXT NOT NULL,"
    " ratio TEXT NOT NULL,"
    " gems INTEGER NOT NULL,"
    " best INTEGER NOT NULL,"
    " best_at BIGINT NOT NULL,"  // microseconds since 1970 when `best` was reached
    " first_seen BIGINT NOT NULL,"
    " last_seen BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS installs_by_best ON installs (best DESC, best_at)",
};
// 2: banned installs stay off the board and their posts change nothing;
// the service's own settings (the generated id_salt). A store that held
// installs before keeps the empty salt its hashes were made with.
inline constexpr const char* kBansAndSettings[] = {
    "ALTER TABLE installs ADD COLUMN banned INTEGER NOT NULL DEFAULT 0",
    "CREATE TABLE IF NOT EXISTS settings (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
    ("INSERT INTO settings (name, value) SELECT 'id_salt', '' WHERE EXISTS"
     " (SELECT 1 FROM installs)"),
};

// 3: the installs' credentials, display names, verified runs and refused
// runs (credentials.h). IF NOT EXISTS: a store of a build before this
// migration made them itself.
inline constexpr const char* kTrust[] = {
    "CREATE TABLE IF NOT EXISTS credentials (id_hash TEXT PRIMARY KEY, secret TEXT NOT NULL,"
    " counter BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS names (id_hash TEXT PRIMARY KEY, name TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS runs (id_hash TEXT PRIMARY KEY, score INTEGER NOT NULL,"
    " record TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS refused_runs (id_hash TEXT NOT NULL, score INTEGER NOT NULL,"
    " record TEXT NOT NULL, reason TEXT NOT NULL, at BIGINT NOT NULL)",
};

inline constexpr Migration kMigrations[] = {
    {kInstalls, std::size(kInstalls)},
    {kBansAndSettings, std::size(kBansAndSettings)},
    {kTrust, std::size(kTrust)},
};
inline constexpr int kVersion = static_cast<int>(std::size(kMigrations));

inline constexpr const char* kColumns =
    "id_hash, platform, ratio, gems, best, best_at, first_seen, last_seen, banned";

// The keep-the-higher update of a score post; placeholders differ per store.
inline constexpr const char* kUpsertTail =
    " ON CONFLICT (id_hash) DO UPDATE SET"
    " best = CASE WHEN excluded.best > installs.best THEN excluded.best ELSE installs.best END,"
    " best_at = CASE WHEN excluded.best > installs.best THEN excluded.best_at"
    " ELSE installs.best_at END,"
    " gems = excluded.gems, platform = excluded.platform, ratio = excluded.ratio,"
    " last_seen = excluded.last_seen WHERE installs.banned = 0";

// What the rank index holds.
inline constexpr const char* kBoard =
    "SELECT id_hash, best, best_at FROM installs WHERE best > 0 AND banned = 0";

}  // namespace svc::schema
