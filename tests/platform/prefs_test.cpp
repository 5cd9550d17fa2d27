// The preferences store: kinds per key, persistence, and damaged databases.

#include "platform/desktop/prefs_sqlite.h"
#include "platform/prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "support/engine_fixture.h"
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

TEST_F(SqlitePrefsTest, DamagedDatabaseIsMovedAsideAndAFreshOneStarts) {
  const std::string garbage(4096, '\x5a');
  struct Case {
    const char* name;
    bool with_journal;
  } cases[] = {{"garbage bytes", false}, {"garbage bytes and a stale journal", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir d;
    const std::string p = d.path + "/prefs.sqlite";
    d.Write("prefs.sqlite", garbage);
    if (c.with_journal) d.Write("prefs.sqlite-journal", garbage);
    log.clear();

    auto store = SqlitePrefs::Open(p);
    ASSERT_TRUE(store->persistent());
    ASSERT_FALSE(store->moved_aside().empty());
    EXPECT_EQ(ReadFile(store->moved_aside()), garbage);
    EXPECT_NE(store->moved_aside().find("prefs.sqlite.corrupt-"), std::string::npos);
    EXPECT_TRUE(LogContains("moved to"));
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

}  // namespace
}  // namespace rw::test
