// Holds a lock on a preferences database, as a backup tool or a second copy
// of the game in a long write would, until a line (or the end) arrives on
// standard input. Prints "locked" once the lock is held and "released"
// after. Used by the tests of the store and of the game on a locked file.
//   write      a write transaction: others may read, not write
//   exclusive  an exclusive one: others can neither read nor write
// Usage: prefs_lock DATABASE write|exclusive

#include <sqlite3.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
  const std::string_view mode = argc == 3 ? argv[2] : "";
  if (mode != "write" && mode != "exclusive") {
    std::fprintf(stderr, "usage: prefs_lock DATABASE write|exclusive\n");
    return 2;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    std::fprintf(stderr, "prefs_lock: cannot open '%s'\n", argv[1]);
    return 1;
  }
  sqlite3_busy_timeout(db, 5000);
  // A real write, so the transaction holds the lock from here on.
  const std::string begin = mode == "write" ? "BEGIN IMMEDIATE" : "BEGIN EXCLUSIVE";
  if (sqlite3_exec(db, begin.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(db,
                   "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT "
                   "NULL); INSERT OR REPLACE INTO prefs VALUES ('prefs_lock', 1)",
                   nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "prefs_lock: %s\n", sqlite3_errmsg(db));
    return 1;
  }
  std::printf("locked\n");
  std::fflush(stdout);
  std::string line;
  std::getline(std::cin, line);
  const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::printf("released\n");
  return rc == SQLITE_OK ? 0 : 1;
}
