// The paths and folders of platform/paths.h: what they make of a path is
// what std::filesystem makes of it, which they stand in for.

#include "platform/paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/run_game.h"

namespace rw::test {
namespace {

namespace fs = std::filesystem;

TEST(PathsTest, PartsAndNormalFormsAreStdFilesystems) {
  // Among the edge cases, "a/.." becomes "." and not an empty path, "/.." stays "/", and "a/."
  // keeps a slash as "a/". A leading dot starts no extension, so the stem of ".png" is the whole
  // name.
  const char* paths[] = {
      // ("//" at the start is left to each system: not here.)
      "",          "/",          "a",         "/a",
      "a/",        "/a/b",       "/a/b/",     "a//b",
      "./a",       "a/.",        "a/./b/",    "a/..",
      "a/../",     "a/b/..",     "a/b/../",   "..",
      "../",       "../a/..",    "../../a",   "/..",
      "/../a",     "/a/../..",   ".",         "./",
      "a/.hidden", ".png",       "..png",     "x.png",
      "d/x.y.png", "d/x@2x.png", "/d//e///f", "a/b/../../../c",
  };
  // The expected values are computed by the standard library at run time, so a new path needs no
  // answer written beside it.
  for (const char* p : paths) {
    EXPECT_EQ(NormalPath(p), fs::path(p).lexically_normal().string()) << "'" << p << "'";
    EXPECT_EQ(ParentPath(p), fs::path(p).parent_path().string()) << "'" << p << "'";
    EXPECT_EQ(PathStem(p), fs::path(p).stem().string()) << "'" << p << "'";
  }
  // Joining has its own special cases: "a" with "" gives "a/", an empty folder adds no slash, and
  // an absolute name such as "/abs" replaces the folder.
  const char* folders[] = {"", "/", "a", "a/", "/a/b"};
  const char* names[] = {"", "x", "x/y", "/abs", "../x"};
  for (const char* f : folders) {
    for (const char* n : names)
      EXPECT_EQ(JoinPath(f, n), (fs::path(f) / n).string()) << "'" << f << "' '" << n << "'";
  }
  // The relative paths depend on the working directory, which both sides must see unchanged.
  for (const char* p : {"/a/./b/../c", "rel", "../up/./x/"})
    EXPECT_EQ(AbsolutePath(p), fs::absolute(p).lexically_normal().string()) << p;
}

TEST(PathsTest, FoldersAreMadeListedAndTold) {
  TempDir dir;
  // Three missing levels at once, with a doubled slash that must count as one separator.
  const std::string deep = dir.path + "/one/two//three";
  EXPECT_TRUE(MakeFolders(deep));
  EXPECT_TRUE(MakeFolders(deep));  // there already
  EXPECT_TRUE(IsFolder(dir.path + "/one/two"));
  const std::string file = dir.Write("one/f.txt", "x");
  EXPECT_TRUE(IsFile(file));
  EXPECT_FALSE(IsFolder(file));
  EXPECT_FALSE(IsFile(dir.path + "/one"));
  EXPECT_FALSE(IsFile(dir.path + "/none"));
  EXPECT_FALSE(IsFolder(""));
  EXPECT_FALSE(MakeFolders(file + "/below"));  // under a file

  std::string why;
  auto names = FolderNames(dir.path + "/one", &why);
  ASSERT_TRUE(names) << why;
  // The system lists a folder in no fixed order, so the names are sorted before comparing. The
  // expected list also shows that subfolders are named and "." and ".." are left out.
  std::sort(names->begin(), names->end());
  EXPECT_EQ(*names, (std::vector<std::string>{"f.txt", "two"}));
  // The reason is the system's own text for the error.
  EXPECT_FALSE(FolderNames(dir.path + "/none", &why));
  EXPECT_EQ(why, "No such file or directory");
  if (::geteuid() != 0) {  // root reads any folder
    ::chmod((dir.path + "/one").c_str(), 0);
    // These checks are EXPECT and not ASSERT so that a failure still reaches the line that gives
    // the folder its permissions back.
    EXPECT_FALSE(FolderNames(dir.path + "/one", &why));
    EXPECT_EQ(why, "Permission denied");
    ::chmod((dir.path + "/one").c_str(), 0755);
  }
}

}  // namespace
}  // namespace rw::test
