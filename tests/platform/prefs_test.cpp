// The preferences store: kinds per key, persistence, and damaged databases.

#include "platform/prefs.h"
#include "platform/desktop/prefs_sqlite.h"
#include "platform/desktop/prefs_unsaved.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "support/engine_fixture.h"
#include "support/prefs_lock.h"
#include "support/run_game.h"

namespace rw::test {
namespace {

namespace fs = std::filesystem;

struct StoreKind {
  const char* name;
  std::function<std::unique_ptr<PrefsStore>(const std::string& dir)> make;
};

class PrefsKindsTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  TempDir dir;
  std::unique_ptr<PrefsStore> store = GetParam().make(dir.path);
};

TEST_P(PrefsKindsTest, EachKeyHoldsOneKindAndTheOtherKindReadsAsMissing) {
  PrefsStore& s = *store;
  EXPECT_FALSE(s.GetInt("absent"));
  EXPECT_FALSE(s.GetString("absent"));

  s.SetInt("n", -3);
  s.SetString("t", "");
  EXPECT_EQ(s.GetInt("n"), -3);
  EXPECT_FALSE(s.GetString("n"));
  EXPECT_EQ(s.GetString("t"), "");  // an empty string is a value, not a missing key
  EXPECT_FALSE(s.GetInt("t"));

  s.SetString("n", "12");  // the other kind replaces the value
  EXPECT_FALSE(s.GetInt("n"));
  EXPECT_EQ(s.GetString("n"), "12");

  // Keys and values reach the database as data, whatever characters they hold.
  const std::string odd = "a'; DROP TABLE prefs;--\"";
  s.SetString(odd, odd);
  EXPECT_EQ(s.GetString(odd), odd);
  EXPECT_EQ(s.GetString("n"), "12");

  s.DeleteAll();
  EXPECT_FALSE(s.GetString("n"));
  EXPECT_FALSE(s.GetString(odd));
}

INSTANTIATE_TEST_SUITE_P(
    Stores, PrefsKindsTest,
    ::testing::Values(
        StoreKind{"memory", [](const std::string&) { return std::make_unique<MemoryPrefs>(); }},
        StoreKind{"sqlite",
                  [](const std::string& d) { return SqlitePrefs::Open(d + "/prefs.sqlite"); }}),
    [](const auto& p) { return std::string(p.param.name); });

class SqlitePrefsTest : public EngineTest {
 protected:
  TempDir dir;
  std::string path = dir.path + "/prefs.sqlite";
};

TEST_F(SqlitePrefsTest, WritesAreOnDiskAtOnce) {
  auto writer = SqlitePrefs::Open(path);
  writer->SetInt("HIGHSCORES_0", 500);
  writer->SetString("UserEmails", "ann");
  // A second connection sees the values while the first is still open.
  auto reader = SqlitePrefs::Open(path);
  EXPECT_TRUE(reader->persistent());
  EXPECT_EQ(reader->GetInt("HIGHSCORES_0"), 500);
  EXPECT_EQ(reader->GetString("UserEmails"), "ann");
}

// A sound database with a few values whose table page is then overwritten.
std::string CorruptDatabase(const TempDir& d) {
  const std::string p = d.path + "/source.sqlite";
  {
    auto store = SqlitePrefs::Open(p);
    for (int i = 0; i < 20; ++i) store->SetString("key" + std::to_string(i), "value");
  }
  std::string bytes = ReadFile(p);
  if (bytes.size() >= 8192) bytes.replace(4096, 4096, std::string(4096, '\x5a'));
  return bytes;
}

TEST_F(SqlitePrefsTest, DamagedDatabaseIsMovedAsideAndAFreshOneStarts) {
  const std::string garbage(4096, '\x5a');
  TempDir source;
  const std::string corrupt = CorruptDatabase(source);
  struct Case {
    const char* name;
    const std::string& bytes;
    bool with_journal;
    const char* verdict;  // what the warning says SQLite found
  } cases[] = {{"garbage bytes", garbage, false, "is not a database"},
               {"garbage bytes and a stale journal", garbage, true, "is not a database"},
               {"a database with a damaged page", corrupt, false, "is corrupt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir d;
    const std::string p = d.path + "/prefs.sqlite";
    d.Write("prefs.sqlite", c.bytes);
    if (c.with_journal) d.Write("prefs.sqlite-journal", garbage);
    log.clear();

    auto store = SqlitePrefs::Open(p);
    ASSERT_TRUE(store->persistent());
    ASSERT_FALSE(store->moved_aside().empty());
    EXPECT_EQ(ReadFile(store->moved_aside()), c.bytes);
    EXPECT_NE(store->moved_aside().find("prefs.sqlite.corrupt-"), std::string::npos);
    EXPECT_TRUE(LogContains("moved to"));
    EXPECT_TRUE(LogContains(c.verdict));
    EXPECT_EQ(log.at(0).level, LogLevel::Warning);

    store->SetInt("k", 1);
    store.reset();
    auto again = SqlitePrefs::Open(p);
    EXPECT_TRUE(again->moved_aside().empty());
    EXPECT_EQ(again->GetInt("k"), 1);
  }
}

TEST_F(SqlitePrefsTest, UnusablePathFallsBackToMemoryWithAWarning) {
  // A folder in the way that cannot be renamed aside: its parent is a file.
  const std::string file = dir.Write("not-a-folder", "x");
  auto store = SqlitePrefs::Open(file + "/prefs.sqlite");
  EXPECT_FALSE(store->persistent());
  EXPECT_TRUE(LogContains("kept in memory"));
  EXPECT_FALSE(LogContains("moved to"));
  store->SetInt("k", 2);
  EXPECT_EQ(store->GetInt("k"), 2);
}

// Another process holds the file: at open, while values are written, and
// when the store closes. Nothing is moved aside, no write waits for the
// lock, and every write the store took is on disk once the lock is gone.
TEST_F(SqlitePrefsTest, ALockHeldByAnotherProcessIsNotDamageAndLosesNoWrite) {
  struct Case {
    const char* name;
    PrefsLock::Mode mode;
    bool readable;  // whether the other process lets this one read
  } cases[] = {{"a write transaction", PrefsLock::Mode::Write, true},
               {"an exclusive transaction", PrefsLock::Mode::Exclusive, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir d;
    const std::string p = d.path + "/prefs.sqlite";
    SqlitePrefs::Open(p)->SetInt("HIGHSCORES_0", 500);
    log.clear();

    PrefsLock lock(p, c.mode);
    ASSERT_TRUE(lock.held());
    auto store = SqlitePrefs::Open(p);
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->moved_aside(), "");
    EXPECT_EQ(LogContains("locked by another process"), !c.readable);
    EXPECT_EQ(store->GetInt("HIGHSCORES_0"), c.readable ? std::optional<int>(500) : std::nullopt);

    // Writes while the lock is held are queued, and reads see them.
    store->SetInt("HIGHSCORES_0", 900);
    store->SetString("UserEmails", "ann");
    store->SetInt("GemNum", 7);
    EXPECT_EQ(store->queued(), 3u);
    EXPECT_TRUE(LogContains("change(s) kept in memory"));
    EXPECT_EQ(store->GetInt("HIGHSCORES_0"), 900);
    EXPECT_EQ(store->GetString("UserEmails"), "ann");
    store->RetryQueuedWrites();
    EXPECT_EQ(store->queued(), 3u);  // still held

    ASSERT_TRUE(lock.Release());
    store->RetryQueuedWrites();
    EXPECT_EQ(store->queued(), 0u);
    EXPECT_TRUE(LogContains("free again"));
    auto reader = SqlitePrefs::Open(p);
    EXPECT_EQ(reader->GetInt("HIGHSCORES_0"), 900);
    EXPECT_EQ(reader->GetString("UserEmails"), "ann");
    EXPECT_EQ(reader->GetInt("GemNum"), 7);
    EXPECT_EQ(reader->GetInt("prefs_lock"), 1);  // the other process's write stands too
    for (const auto& entry : fs::directory_iterator(d.path))
      EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos);
  }
}

TEST_F(SqlitePrefsTest, QueuedWritesWaitForTheLockWhenTheStoreCloses) {
  struct Case {
    const char* name;
    bool released;  // the other process lets go while the store closes
  } cases[] = {{"lock let go during the close", true}, {"lock kept past the close", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir d;
    const std::string p = d.path + "/prefs.sqlite";
    SqlitePrefs::Open(p)->SetInt("HIGHSCORES_0", 500);
    log.clear();
    auto lock = std::make_unique<PrefsLock>(p, PrefsLock::Mode::Write);
    ASSERT_TRUE(lock->held());
    auto store = SqlitePrefs::Open(p);
    store->SetInt("HIGHSCORES_0", 900);
    store->DeleteAll();
    store->SetInt("GemNum", 7);
    EXPECT_EQ(store->GetInt("HIGHSCORES_0"), std::nullopt);  // the queued delete-all hides it
    std::thread release;
    if (c.released)
      release = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        lock->Release();
      });
    store.reset();
    if (release.joinable()) release.join();
    // A lock kept past the close leaves the writes in the file of waiting
    // changes, and the next open stores them.
    EXPECT_EQ(LogContains("stored at the next start"), !c.released);
    EXPECT_EQ(fs::exists(SqlitePrefs::UnsavedPath(p)), !c.released);
    lock.reset();
    auto reader = SqlitePrefs::Open(p);
    EXPECT_EQ(reader->GetInt("GemNum"), 7);
    EXPECT_EQ(reader->GetInt("HIGHSCORES_0"), std::nullopt);
    EXPECT_FALSE(fs::exists(SqlitePrefs::UnsavedPath(p)));
    EXPECT_EQ(SqlitePrefs::Open(p)->GetInt("GemNum"), 7);
  }
}

// The file of waiting changes keeps every byte of keys and values and
// refuses any text that is not whole; a file that is not one is moved
// aside at open and the database keeps what it held.
TEST_F(SqlitePrefsTest, WaitingChangesFileKeepsEveryByteAndRefusesTheRest) {
  UnsavedWrites writes;
  writes.delete_all = true;
  writes.writes.emplace(std::string("a\nb\0c d", 7), std::string("x\n\0\xff", 4));
  writes.writes.emplace("empty", std::string());
  writes.writes.emplace("n", -2147483647 - 1);
  writes.writes.emplace("gone", std::monostate{});
  const std::string text = EncodeUnsaved(writes);
  const std::optional<UnsavedWrites> back = DecodeUnsaved(text);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->delete_all);
  EXPECT_EQ(back->writes, writes.writes);

  const std::string header = "ropewick-unsaved 1\n";
  for (const std::string& bad :
       {std::string(), text.substr(0, text.size() - 1), std::string("ropewick-unsaved 2\n"),
        header + "i 6e\n", header + "i 6e 1x\n", header + "i 6e 99999999999\n", header + "s 6e 6\n",
        header + "s 6g 61\n", header + "d \n", header + "q 6e\n", header + "d 6e\nD\n"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(DecodeUnsaved(bad));
  }

  SqlitePrefs::Open(path)->SetInt("HIGHSCORES_0", 500);
  dir.Write("prefs.sqlite.unsaved", header + "i 6e");
  log.clear();
  auto store = SqlitePrefs::Open(path);
  EXPECT_TRUE(LogContains("not a file of waiting changes"));
  EXPECT_EQ(store->GetInt("HIGHSCORES_0"), 500);
  EXPECT_FALSE(fs::exists(SqlitePrefs::UnsavedPath(path)));
}

// A folder where SQLite keeps the database's journal or write-ahead log
// stops it from opening the file: it is moved aside, named in the warning,
// and the values stay.
TEST_F(SqlitePrefsTest, AFolderInTheJournalsPlaceIsMovedAsideAndTheValuesStay) {
  for (const char* suffix : {"-journal", "-wal"}) {
    SCOPED_TRACE(suffix);
    TempDir d;
    const std::string p = d.path + "/prefs.sqlite";
    SqlitePrefs::Open(p)->SetInt("HIGHSCORES_0", 500);
    fs::create_directory(p + suffix);
    log.clear();
    auto store = SqlitePrefs::Open(p);
    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(LogContains(std::string("prefs.sqlite") + suffix + "' is a folder"));
    EXPECT_EQ(store->GetInt("HIGHSCORES_0"), 500);
    store->SetInt("HIGHSCORES_0", 900);
    store.reset();
    EXPECT_EQ(SqlitePrefs::Open(p)->GetInt("HIGHSCORES_0"), 900);
  }
}

// A guest (a second copy of the game on the same folder) reads the file,
// sees its own changes, and writes nothing, however it closes.
TEST_F(SqlitePrefsTest, AGuestReadsTheFileAndWritesNothing) {
  SqlitePrefs::Open(path)->SetInt("HIGHSCORES_0", 500);
  {
    auto guest = SqlitePrefs::Open(path, SqlitePrefs::Role::Guest);
    EXPECT_EQ(guest->GetInt("HIGHSCORES_0"), 500);
    guest->SetInt("HIGHSCORES_0", 100);
    guest->SetString("UserEmails", "ann");
    EXPECT_EQ(guest->GetInt("HIGHSCORES_0"), 100);
    SqlitePrefs::Open(path)->SetInt("GemNum", 3);  // the owner writes meanwhile
    EXPECT_EQ(guest->GetInt("GemNum"), 3);
  }
  auto owner = SqlitePrefs::Open(path);
  EXPECT_EQ(owner->GetInt("HIGHSCORES_0"), 500);
  EXPECT_EQ(owner->GetString("UserEmails"), std::nullopt);
  EXPECT_FALSE(fs::exists(SqlitePrefs::UnsavedPath(path)));
  EXPECT_FALSE(LogContains("not be stored"));
}

TEST_F(SqlitePrefsTest, ADanglingLinkIsNotFollowed) {
  const std::string outside = dir.path + "/elsewhere/prefs.sqlite";
  fs::create_directory(dir.path + "/data");
  fs::create_symlink(outside, dir.path + "/data/prefs.sqlite");
  auto store = SqlitePrefs::Open(dir.path + "/data/prefs.sqlite");
  EXPECT_FALSE(store->persistent());
  EXPECT_TRUE(LogContains("symbolic link to a missing file"));
  store->SetInt("k", 1);
  EXPECT_EQ(store->GetInt("k"), 1);
  EXPECT_FALSE(fs::exists(dir.path + "/elsewhere"));
  EXPECT_TRUE(fs::is_symlink(dir.path + "/data/prefs.sqlite"));
}

}  // namespace
}  // namespace rw::test
