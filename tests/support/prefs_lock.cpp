/*
 * Starts a helper process with pipes on its standard input and output, and uses them as a simple
 * handshake. The helper reports its lock with one line, and a newline sent back tells it to
 * finish. Failures don't throw: they leave held() false.
 */
#include "support/prefs_lock.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace rw::test {

PrefsLock::PrefsLock(const std::string& database, Mode mode) {
  int in[2], out[2];
  if (pipe(in) != 0) return;
  if (pipe(out) != 0) {
    close(in[0]);
    close(in[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
  std::vector<std::string> args{ROPEWICK_PREFS_LOCK_EXE, database,
                                mode == Mode::Write ? "write" : "exclusive"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its copy of the write end, or the read below would never see end of file
  // if the helper died without a word.
  close(in[0]);
  close(out[1]);
  to_child_ = in[1];
  from_child_ = out[0];
  if (spawned != 0) {
    pid_ = -1;
    return;
  }
  // "locked\n" arrives once the transaction holds the file.
  std::string said;
  // Stops at a newline, at 16 characters or at end of file; any text other than "locked" counts as
  // not held.
  char c = 0;
  while (said.size() < 16 && read(from_child_, &c, 1) == 1 && c != '\n') said.push_back(c);
  held_ = said == "locked";
}

// Only the first call can return true, because it clears pid_. It blocks until the helper has
// ended.
bool PrefsLock::Release() {
  if (pid_ < 0) return false;
  if (to_child_ >= 0) {
    [[maybe_unused]] const ssize_t n = write(to_child_, "\n", 1);
    close(to_child_);
    to_child_ = -1;
  }
  int status = 0;
  const bool ended = waitpid(pid_, &status, 0) == pid_;
  pid_ = -1;
  held_ = false;
  return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

PrefsLock::~PrefsLock() {
  Release();
  // Still open here only if the spawn failed, since Release() then returns before closing it.
  if (to_child_ >= 0) close(to_child_);
  if (from_child_ >= 0) close(from_child_);
}

}  // namespace rw::test
