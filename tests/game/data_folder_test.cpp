// The executable's data folder: preferences written before start-up stay
// across runs, a damaged database is moved aside and the game still runs,
// and the settings are checked and listed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/desktop/prefs_sqlite.h"
#include "platform/prefs.h"
#include "support/run_game.h"

namespace rw::test {
namespace {

namespace fs = std::filesystem;

TEST(DataFolderTest, PreferencesSurviveARestartOfTheProcess) {
  TempDir dir;
  // The test does not create this subfolder, so the first run has to make it before it can store
  // anything.
  const std::string data = dir.path + "/data";
  GameRun first = RunGame({"--headless", "--frames", "3", "--data-dir", data, "--pref-int",
                           "HIGHSCORES_0=500", "--pref-string", "UserEmails=ann@x"});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  // Only GemNum is passed this time, so the other two values checked below can come only from what
  // the first process stored.
  GameRun second =
      RunGame({"--headless", "--frames", "3", "--data-dir", data, "--pref-int", "GemNum=4"});
  ASSERT_EQ(second.exit_code, 0) << second.err;
  auto prefs = SqlitePrefs::Open(data + "/prefs.sqlite");
  EXPECT_EQ(prefs->GetInt("HIGHSCORES_0"), 500);
  EXPECT_EQ(prefs->GetString("UserEmails"), "ann@x");
  EXPECT_EQ(prefs->GetInt("GemNum"), 4);
}

TEST(DataFolderTest, DamagedPreferencesAreMovedAsideAndTheGameStillStarts) {
  TempDir dir;
  // These 3009 bytes do not begin with SQLite's file header, so the file cannot be opened as a
  // database.
  dir.Write("prefs.sqlite", std::string("\x01garbage\xff", 9) + std::string(3000, 'q'));
  GameRun run = RunGame(
      {"--headless", "--frames", "30", "--data-dir", dir.path, "--pref-int", "HIGHSCORES_0=7"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.err.find("[warning] prefs:"), std::string::npos) << run.err;
  int moved = 0;
  // Each comparison adds 0 or 1; a prefix is enough because the rest of the name is not fixed
  // here.
  for (const auto& entry : fs::directory_iterator(dir.path))
    moved += entry.path().filename().string().starts_with("prefs.sqlite.corrupt-");
  EXPECT_EQ(moved, 1);
  // This opens the file the game left behind: an empty moved_aside() means it did not have to be
  // replaced again, and 7 shows that the preference from the damaged start reached the new
  // database.
  auto prefs = SqlitePrefs::Open(dir.path + "/prefs.sqlite");
  EXPECT_TRUE(prefs->moved_aside().empty());
  EXPECT_EQ(prefs->GetInt("HIGHSCORES_0"), 7);
}

TEST(DataFolderTest, SettingsAreCheckedAndListed) {
  TempDir dir;
  GameRun bad = RunGame({"--headless", "--data-dir", dir.path, "--setting", "nope=1"});
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_NE(bad.err.find("unknown setting 'nope'"), std::string::npos) << bad.err;
  // "abc" is no number, while 0 and -3 are numbers but not positive; all three must end with the
  // same message.
  for (const char* timeout : {"http_timeout=abc", "http_timeout=0", "http_timeout=-3"}) {
    GameRun bad_timeout = RunGame({"--headless", "--data-dir", dir.path, "--setting", timeout});
    EXPECT_EQ(bad_timeout.exit_code, 2) << timeout;
    EXPECT_NE(bad_timeout.err.find("http_timeout must be a number of seconds"), std::string::npos)
        << bad_timeout.err;
  }
  // One frame is enough to show that the setting is accepted; the test starts no server for it.
  GameRun good = RunGame({"--headless", "--frames", "1", "--data-dir", dir.path, "--setting",
                          "sync_host=http://127.0.0.1:9"});
  EXPECT_EQ(good.exit_code, 0) << good.err;
  // Help is looked for in standard output, unlike the errors above; XDG_DATA_HOME is an
  // environment variable, not a setting.
  GameRun help = RunGame({"--help"});
  for (const char* name :
       {"sync_host", "web_host", "feedback_url", "http_timeout", "XDG_DATA_HOME"})
    EXPECT_NE(help.out.find(name), std::string::npos) << name;
}

}  // namespace
}  // namespace rw::test
