// Settings, the data folder and safe file names.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/base_address.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "support/run_game.h"

namespace rw::test {
namespace {

// Set reports through its result whether the name is declared. Get gives an empty string for an
// unknown name, so its result alone cannot tell a refused name from a setting whose default is
// empty.
TEST(SettingsTest, KnownNamesOverrideDefaultsAndUnknownNamesAreRefused) {
  // The test programs declare the game's settings as the game does.
  Settings s;
  EXPECT_EQ(s.Get("sync_host"), "");  // offline by default
  EXPECT_TRUE(s.Set("sync_host", "http://127.0.0.1"));
  EXPECT_EQ(s.Get("sync_host"), "http://127.0.0.1");
  EXPECT_EQ(s.Get(setting::kHttpTimeout), "30");  // the platform's own
  EXPECT_FALSE(s.Set("sync-host", "x"));
  EXPECT_EQ(s.Get("sync-host"), "");
  for (const SettingInfo& info : Settings::Known())
    EXPECT_NE(Settings::HelpText().find(info.name), std::string::npos) << info.name;
}

TEST(SettingsTest, ADeclaredNameKeepsItsFirstEntryAndItsKindDecidesTheCheck) {
  // Declare is called on the class, not on a Settings object, so no object's lifetime undoes these
  // entries. The default of 30 checked below, not 5, shows that a repeated name leaves the first
  // entry standing.
  Settings::Declare({{"http_timeout", "5", "a second entry"},
                     {"test_address", "", "an address for this test", SettingKind::kAddress}});
  EXPECT_EQ(Settings::BuiltInDefault(setting::kHttpTimeout), "30");
  EXPECT_EQ(Settings().Get("test_address"), "");
  // The result is the problem as text, so an empty string means the address is accepted. A bare
  // host without a scheme is not.
  EXPECT_EQ(AddressSettingProblem("test_address", "http://127.0.0.1:8080/game"), "");
  EXPECT_NE(AddressSettingProblem("test_address", "127.0.0.1"), "");
}

TEST(DataDirTest, FlagThenXdgThenHome) {
  // A relative flag is resolved against the current folder and normalised: run from /a/b,
  // "../d/./e/" gives /a/d/e/, trailing slash kept. The flag is used as the folder itself, while
  // the xdg and home bases get a subfolder added.
  struct Case {
    const char* flag;
    const char* xdg;
    const char* home;
    std::string expected;
  } cases[] = {
      {"/d", "/x", "/h", "/d"},
      {"rel/d", "/x", "/h", (std::filesystem::current_path() / "rel/d").string()},
      {"../d/./e/", "/x", "/h", (std::filesystem::current_path().parent_path() / "d/e/").string()},
      {"", "/x", "/h", "/x/ropewick"},
      {"", "relative", "/h", "/h/.local/share/ropewick"},  // not absolute: ignored
      {"", "", "/h", "/h/.local/share/ropewick"},
      {"", nullptr, nullptr, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResolveDataDir(c.flag, c.xdg, c.home), c.expected) << c.flag << " " << c.home;
}

TEST(FilesTest, OnlyPlainRelativePathsReachTheDataFolder) {
  struct Case {
    const char* path;
    bool safe;
  } cases[] = {
      {"Resources/icon.png", true},
      {"prefs.sqlite", true},
      {"", false},
      {"/etc/passwd", false},
      {"../x", false},
      {"Resources/../../x", false},
      {"a//b", false},
      {"./a", false},
      {"a\\b", false},
  };
  TempDir dir;
  // The test creates neither data nor Resources, so the first write has to make both.
  FileStore files(dir.path + "/data", "");
  for (const Case& c : cases) {
    EXPECT_EQ(IsSafeRelativePath(c.path), c.safe) << c.path;
    EXPECT_EQ(files.WriteDataFile(c.path, "bytes"), c.safe) << c.path;
    // /etc/passwd exists on a Unix system, so an empty result there comes from refusing the path,
    // not from a missing file.
    EXPECT_EQ(files.ReadDataFile(c.path).has_value(), c.safe) << c.path;
  }
  EXPECT_EQ(files.ReadDataFile("Resources/icon.png"), "bytes");
  // No ".part" file may remain beside the target once a write has finished.
  EXPECT_FALSE(files.DataFileExists("Resources/icon.png.part"));
}

// What every asset, image and input script is read with: whole files up
// to the cap, whatever their size against its read chunks, and a reason
// for anything else.
TEST(FilesTest, ACappedReadGivesTheWholeFileOrSaysWhyNot) {
  TempDir dir;
  const std::string big(200 * 1024 + 7, 'x');  // more than one read's chunk
  using P = CappedRead::Problem;
  // Initialisers run in order, so the "several chunks" row writes big.txt before the next row
  // reads it by path. The cap is inclusive: five bytes pass a cap of 5, six do not. /dev/zero
  // never ends, so the reader must stop by counting what it has read.
  struct Case {
    std::string what, path;
    std::size_t cap;
    P problem;
    std::string text;
  } cases[] = {
      {"a small file", dir.Write("a.txt", "hello"), 100, P::None, "hello"},
      {"an empty file", dir.Write("empty.txt", ""), 100, P::None, ""},
      {"exactly the cap", dir.Write("five.txt", "12345"), 5, P::None, "12345"},
      {"one byte over", dir.Write("six.txt", "123456"), 5, P::TooLarge, ""},
      {"several chunks", dir.Write("big.txt", big), big.size(), P::None, big},
      {"several chunks, over", dir.path + "/big.txt", big.size() - 1, P::TooLarge, ""},
      {"a stream without a size", "/dev/zero", 1000, P::TooLarge, ""},
      {"a folder", dir.path, 100, P::Folder, ""},
      {"missing", dir.path + "/none.txt", 100, P::Unreadable, ""},
  };
  for (const Case& c : cases) {
    const CappedRead r = ReadFileCapped(c.path, c.cap);
    EXPECT_EQ(r.problem, c.problem) << c.what << ": " << r.Why(c.cap);
    // A plain comparison keeps the 200 KB text out of a failure message, which gives the size
    // instead.
    EXPECT_TRUE(r.text == c.text) << c.what << ": " << r.text.size() << " bytes";
  }
}

}  // namespace
}  // namespace rw::test
