// The real game with a data folder it cannot use: missing and impossible
// to create, on a read-only file system, on a full file system. The game
// always starts, plays its frames and exits 0, warning once that the
// preferences are kept in memory or could not be stored; a database that
// was sound before is still sound (not moved aside) and keeps what it held.
// Also a database another process holds locked, and a dangling link.
// The read-only and full cases mount a small tmpfs in a private mount
// namespace (unshare), so they need the right to mount; skipped without.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/desktop/prefs_sqlite.h"
#include "platform/prefs.h"
#include "support/prefs_lock.h"
#include "support/run_game.h"

namespace rw::test {
namespace {

// The parts of a combined run, split at the "==step N==" markers.
std::vector<std::string> Steps(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t pos = 0;
  while ((pos = text.find("==step ", pos)) != std::string::npos) {
    const std::size_t start = text.find("==\n", pos + 7) + 3;
    const std::size_t next = text.find("==step ", start);
    parts.push_back(
        text.substr(start, next == std::string::npos ? std::string::npos : next - start));
    pos = start;
  }
  return parts;
}

std::string HighScore(const std::string& report) {
  const std::size_t at = report.find("\"high_score\":");
  if (at == std::string::npos) return "none";
  return report.substr(at + 13, report.find_first_of(",}", at) - at - 13);
}

bool CanMount() {
  const GameRun probe =
      RunProgram("/usr/bin/unshare", {"-m", "sh", "-c", "mount -t tmpfs -o size=64k tmpfs /mnt"});
  return probe.exit_code == 0;
}

// Runs `script` with sh in a private mount namespace, with $GAME the game,
// $DATA a tmpfs of 256 KiB, and $RUN "<game> --headless --frames 120
// --data-dir $DATA --report"; each step prints its marker to both streams.
GameRun RunMounted(const std::string& script) {
  TempDir dir;
  const std::string prelude =
      "set -u; DATA=\"$0\"; GAME=\"$1\"; mount -t tmpfs -o size=256k tmpfs \"$DATA\" || exit 97; "
      "RUN=\"$GAME --headless --frames 120 --data-dir $DATA --report\"; "
      "step() { echo \"==step $1==\"; echo \"==step $1==\" >&2; }; ";
  return RunProgram("/usr/bin/unshare",
                    {"-m", "sh", "-c", prelude + script, dir.path, ROPEWICK_GAME_EXE});
}

TEST(DataFolderFaults, MissingFolderThatCannotBeMadeKeepsPreferencesInMemory) {
  TempDir dir;
  dir.Write("blocker", "a file where a folder should be");
  const GameRun run =
      RunGame({"--headless", "--frames", "120", "--data-dir", dir.path + "/blocker/ropewick",
               "--pref-int", "HIGHSCORES_0=500", "--report"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.err.find("no usable data folder"), std::string::npos) << run.err;
  EXPECT_EQ(HighScore(run.out), "500") << "the in-memory store did not take the value";
}

// Another process holds prefs.sqlite while the game starts, plays and
// quits, and lets go in the middle. The file is never taken for damaged,
// the best score survives, and the values the game wrote meanwhile are
// stored once the lock is gone.
TEST(DataFolderFaults, ALockedDatabaseIsNotDamageAndItsWritesAreStoredLater) {
  struct Case {
    const char* name;
    PrefsLock::Mode mode;
  } cases[] = {{"a write transaction", PrefsLock::Mode::Write},
               {"an exclusive transaction", PrefsLock::Mode::Exclusive}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string data = dir.path + "/data";
    const std::vector<std::string> run = {"--headless", "--frames", "120",
                                          "--data-dir", data,       "--report"};
    auto with = [&](std::vector<std::string> extra) {
      std::vector<std::string> args = run;
      args.insert(args.end(), extra.begin(), extra.end());
      return args;
    };
    ASSERT_EQ(RunGame(with({"--pref-int", "HIGHSCORES_0=500"})).exit_code, 0);

    PrefsLock lock(data + "/prefs.sqlite", c.mode);
    ASSERT_TRUE(lock.held());
    // The lock goes once the game has met it; the game keeps its writes
    // until then and stores them in its frames or at quit.
    bool released = false;
    const GameRun locked =
        RunGameActingOn(with({"--pref-int", "GemNum=7"}), "locked by another process",
                        [&] { released = lock.Release(); });
    EXPECT_TRUE(released) << locked.err;
    EXPECT_EQ(locked.exit_code, 0) << locked.err;
    EXPECT_EQ(locked.err.find("moved to"), std::string::npos) << locked.err;
    EXPECT_EQ(locked.err.find("not stored"), std::string::npos) << locked.err;

    const GameRun after = RunGame(run);
    EXPECT_EQ(after.exit_code, 0) << after.err;
    EXPECT_EQ(HighScore(after.out), "500");
    EXPECT_EQ(after.err.find("locked"), std::string::npos) << after.err;
    auto prefs = SqlitePrefs::Open(data + "/prefs.sqlite");
    EXPECT_EQ(prefs->GetInt("GemNum"), 7);
    for (const auto& entry : std::filesystem::directory_iterator(data))
      EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos);
  }
}

// Another process holds prefs.sqlite for the game's whole life: the best
// the game took is written to the file of waiting changes beside it the
// moment it has to wait, so it is there after a normal end and after a
// kill -9 alike, and the next start stores it.
TEST(DataFolderFaults, ABestKeptBackByALockIsOnDiskAndStoredAtTheNextStart) {
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed" : "quit");
    TempDir dir;
    const std::string data = dir.path + "/data";
    ASSERT_EQ(
        RunGame({"--headless", "--frames", "3", "--data-dir", data, "--pref-int", "HIGHSCORES_0=5"})
            .exit_code,
        0);
    {
      PrefsLock lock(data + "/prefs.sqlite", PrefsLock::Mode::Exclusive);
      ASSERT_TRUE(lock.held());
      const std::vector<std::string> args = {
          "--headless", "--frames",   killed ? "100000" : "60", "--data-dir",
          data,         "--pref-int", "HIGHSCORES_0=1913"};
      const GameRun run =
          killed ? RunGameActingOn(
                       args, "kept in memory until it is free",
                       [&] {
                         // Only the game names its data folder after this flag (the lock
                         // holder has the database on its command line).
                         RunProgram("/usr/bin/pkill", {"-KILL", "-f", "--", "--data-dir " + data});
                       })
                 : RunGame(args);
      if (killed) {
        EXPECT_NE(run.exit_code, 0) << run.err;
      } else {
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_NE(run.err.find("stored at the next start"), std::string::npos) << run.err;
      }
      EXPECT_TRUE(std::filesystem::exists(data + "/prefs.sqlite.unsaved"));
    }
    const GameRun after = RunGame({"--headless", "--frames", "3", "--data-dir", data, "--report"});
    EXPECT_EQ(after.exit_code, 0) << after.err;
    EXPECT_EQ(HighScore(after.out), "1913");
    EXPECT_FALSE(std::filesystem::exists(data + "/prefs.sqlite.unsaved"));
  }
}

// Two copies of the game on one data folder: the second says so, plays
// from what is stored with its own changes in memory, and writes nothing,
// so the first's best is the one that stays. The test holds the folder's
// lock as the first copy would (an flock on ropewick.lock), so the second
// copy's run falls entirely within the first's.
TEST(DataFolderFaults, ASecondCopyOnTheSameDataFolderWritesNothing) {
  TempDir dir;
  const std::string data = dir.path + "/data";
  ASSERT_EQ(
      RunGame({"--headless", "--frames", "3", "--data-dir", data, "--pref-int", "HIGHSCORES_0=500"})
          .exit_code,
      0);
  const int first = ::open((data + "/ropewick.lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(first, 0);
  ASSERT_EQ(::flock(first, LOCK_EX | LOCK_NB), 0) << "the game let go of the folder at its end";
  const GameRun second = RunGame({"--headless", "--frames", "30", "--data-dir", data, "--pref-int",
                                  "HIGHSCORES_0=100", "--report"});
  ::close(first);
  EXPECT_EQ(second.exit_code, 0) << second.err;
  EXPECT_NE(second.err.find("another copy of the game is running"), std::string::npos)
      << second.err;
  EXPECT_EQ(HighScore(second.out), "100");

  const GameRun after = RunGame({"--headless", "--frames", "3", "--data-dir", data, "--report"});
  EXPECT_EQ(after.err.find("another copy"), std::string::npos) << after.err;
  EXPECT_EQ(HighScore(after.out), "500");
}

TEST(DataFolderFaults, ADanglingPreferencesLinkIsNotFollowed) {
  TempDir dir;
  const std::string data = dir.path + "/data";
  std::filesystem::create_directory(data);
  std::filesystem::create_symlink(dir.path + "/outside/prefs.sqlite", data + "/prefs.sqlite");
  const GameRun run = RunGame({"--headless", "--frames", "60", "--data-dir", data, "--pref-int",
                               "HIGHSCORES_0=500", "--report"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.err.find("symbolic link to a missing file"), std::string::npos) << run.err;
  EXPECT_EQ(HighScore(run.out), "500") << "the in-memory store did not take the value";
  EXPECT_FALSE(std::filesystem::exists(dir.path + "/outside"));
}

TEST(DataFolderFaults, ReadOnlyAndFullFileSystemsLeaveTheGameRunningAndTheDatabaseSound) {
  if (!CanMount()) GTEST_SKIP() << "cannot mount a tmpfs in a private mount namespace here";
  struct Case {
    const char* name;
    const char* make_unwritable;  // shell, run between the first and second game
    const char* make_writable;    // shell, run before the third game
  };
  const std::vector<Case> cases = {
      {"read-only", "mount -o remount,ro \"$DATA\"", "mount -o remount,rw \"$DATA\""},
      {"full", "dd if=/dev/zero of=\"$DATA/filler\" bs=4k 2>/dev/null; true",
       "rm -f \"$DATA/filler\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GameRun run = RunMounted(
        std::string("step 1; $RUN --pref-int HIGHSCORES_0=500; ") + c.make_unwritable +
        "; step 2; $RUN --pref-int HIGHSCORES_0=900 --pref-int GemNum=7; echo \"exit $?\"; " +
        c.make_writable + "; step 3; $RUN; echo \"exit $?\"; ls \"$DATA\"");
    ASSERT_NE(run.exit_code, 97) << "mount failed: " << run.err;
    const auto out = Steps(run.out), err = Steps(run.err);
    ASSERT_EQ(out.size(), 3u) << run.out << run.err;
    ASSERT_EQ(err.size(), 3u) << run.err;
    EXPECT_EQ(HighScore(out[0]), "500");
    // Unwritable: the game runs to its end, the writes fail with a warning.
    EXPECT_NE(out[1].find("exit 0"), std::string::npos) << out[1] << err[1];
    EXPECT_NE(err[1].find("cannot store"), std::string::npos) << err[1];
    EXPECT_EQ(HighScore(out[1]), "500");
    // Writable again: the database opens as it was.
    EXPECT_NE(out[2].find("exit 0"), std::string::npos) << err[2];
    EXPECT_EQ(HighScore(out[2]), "500");
    EXPECT_EQ(err[2].find("moved to"), std::string::npos) << err[2];
    EXPECT_EQ(out[2].find("corrupt"), std::string::npos) << out[2];
  }
}

}  // namespace
}  // namespace rw::test
