#pragma once
// The one schema of both stores. Plain SQL that SQLite, PostgreSQL and
// the engines that speak PostgreSQL's protocol all take: no extensions,
// no server-side functions, no sequences.

namespace svc::schema {

inline constexpr const char* kCreate[] = {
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

// The keep-the-higher update of a score post; placeholders differ per store.
inline constexpr const char* kUpsertTail =
    " ON CONFLICT (id_hash) DO UPDATE SET"
    " best = CASE WHEN excluded.best > installs.best THEN excluded.best ELSE installs.best END,"
    " best_at = CASE WHEN excluded.best > installs.best THEN excluded.best_at"
    " ELSE installs.best_at END,"
    " gems = excluded.gems, platform = excluded.platform, ratio = excluded.ratio,"
    " last_seen = excluded.last_seen";

inline constexpr const char* kTop =
    "SELECT id_hash, best FROM installs WHERE best > 0 ORDER BY best DESC, best_at LIMIT ";
inline constexpr const char* kTotal = "SELECT COUNT(*) FROM installs WHERE best > 0";

}  // namespace svc::schema
