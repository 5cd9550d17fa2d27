// Crash safety of the preferences store: a process writing preferences in
// a burst is killed with SIGKILL at a random moment, again and again on
// the same database. After every kill the database must open as it is
// (not moved aside as damaged) and hold every write the writer had seen
// return, from this round and all the rounds before.
//
// ROPEWICK_CRASH_ROUNDS sets the number of kills (scripts/stress runs 100).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/desktop/prefs_sqlite.h"
#include "platform/prefs.h"
#include "support/run_game.h"

extern char** environ;

namespace rw::test {
namespace {

struct Burst {
  std::vector<std::string> lines;  // whole lines the writer reported
  bool killed = false;             // ended by our SIGKILL, not on its own
};

// Starts the writer, reads `lines_before_kill` reported writes, kills it
// with SIGKILL after a further `delay_us` microseconds, and collects every
// line it had written by then.
Burst RunAndKill(const std::string& db, const std::string& prefix, int lines_before_kill,
                 int delay_us) {
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  std::vector<std::string> args{ROPEWICK_PREFS_BURST_EXE, db, prefix};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  Burst burst;
  if (spawned != 0) {
    close(out[0]);
    return burst;
  }
  std::string pending;
  char buffer[4096];
  bool sent = false;
  int seen = 0;
  for (;;) {
    if (!sent && seen >= lines_before_kill) {
      usleep(static_cast<useconds_t>(delay_us));
      kill(pid, SIGKILL);
      sent = true;
    }
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;  // the writer is gone and the pipe is drained
    pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      burst.lines.push_back(pending.substr(0, end));
      pending.erase(0, end + 1);
      ++seen;
    }
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  burst.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  return burst;
}

int Rounds() {
  const char* env = std::getenv("ROPEWICK_CRASH_ROUNDS");
  const int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : 10;
}

TEST(PrefsCrash, EveryReturnedWriteSurvivesKillNine) {
  TempDir dir;
  const std::string db = dir.path + "/prefs.sqlite";
  std::map<std::string, std::string> strings;  // every write seen so far, all rounds
  std::map<std::string, int> ints;
  std::mt19937 random(20240615);
  const int rounds = Rounds();
  int total_writes = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string prefix = "r" + std::to_string(round);
    const int lines_before_kill = std::uniform_int_distribution<int>(1, 120)(random);
    const int delay_us = std::uniform_int_distribution<int>(0, 3000)(random);
    const Burst burst = RunAndKill(db, prefix, lines_before_kill, delay_us);
    ASSERT_TRUE(burst.killed) << "the writer ended before the kill";
    ASSERT_GE(static_cast<int>(burst.lines.size()), lines_before_kill);
    for (const std::string& line : burst.lines) {
      const std::size_t a = line.find(' '), b = line.find(' ', a + 1);
      ASSERT_NE(b, std::string::npos) << line;
      const std::string kind = line.substr(0, a), key = line.substr(a + 1, b - a - 1);
      const std::string value = line.substr(b + 1);
      if (kind == "int")
        ints[key] = std::stoi(value);
      else
        strings[key] = value;
    }
    total_writes += static_cast<int>(burst.lines.size());

    auto prefs = SqlitePrefs::Open(db);
    ASSERT_TRUE(prefs->persistent());
    ASSERT_EQ(prefs->moved_aside(), "") << "the database was found damaged after the kill";
    for (const auto& [key, value] : ints) {
      // The "_last" key may already hold a later write that returned after
      // the kill was sent but before it landed: never an earlier one.
      const bool last = key.ends_with("_last");
      const std::optional<int> stored = prefs->GetInt(key);
      ASSERT_TRUE(stored.has_value()) << key;
      if (last)
        ASSERT_GE(*stored, value) << key;
      else
        ASSERT_EQ(*stored, value) << key;
    }
    for (const auto& [key, value] : strings) ASSERT_EQ(prefs->GetString(key), value) << key;
  }
  RecordProperty("writes_checked", total_writes);
}

}  // namespace
}  // namespace rw::test
