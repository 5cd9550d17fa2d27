// The build's image pack: the pictures it stands in for are those the PNGs
// decode to, only for the PNG bytes the build decoded, and a pack of no
// use (broken, of another build) is a warning and every image is decoded.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_game.h"

namespace rw::test {
namespace {

namespace fs = std::filesystem;

struct Folder {
  TempDir dir;
  std::string assets = dir.path + "/assets";
  Folder() {
    fs::copy(ROPEWICK_ASSETS_DIR, assets, fs::copy_options::recursive);
    fs::copy_file(ROPEWICK_BUILT_IN_ASSETS_DIR ".manifest", assets + ".manifest");
  }
  void AddPack() const {
    fs::copy_file(ROPEWICK_BUILT_IN_ASSETS_DIR ".images", assets + ".images");
  }
  // The menu's first picture; the run's log in err.
  std::string Picture(std::string& err) const {
    const std::string shot = dir.path + "/shot.png";
    fs::remove(shot);
    const GameRun run = RunGame({"--headless", "--frames", "1", "--draw-frames", "--screenshot",
                                 shot, "--assets", assets, "--data-dir", dir.path + "/d"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    err = run.err;
    return ReadFile(shot);
  }
};

std::string Pack() {
  return ReadFile(ROPEWICK_BUILT_IN_ASSETS_DIR ".images");
}

void Write(const std::string& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(ImagePackTest, ThePackGivesThePicturesThePngsDecodeTo) {
  Folder plain;
  std::string err;
  const std::string decoded = plain.Picture(err);
  ASSERT_FALSE(decoded.empty());

  Folder packed;
  packed.AddPack();
  EXPECT_EQ(packed.Picture(err), decoded);
  EXPECT_EQ(err.find("image pack"), std::string::npos) << err;

  // The pack's pixels are what is drawn: altered, they show.
  std::string lying = Pack();
  std::size_t pixels = 0;  // past the index: three lines and one an image
  const int images = std::stoi(lying.substr(lying.find('\n', lying.find("build ")) + 1));
  for (int line = 0; line < 3 + images; ++line) pixels = lying.find('\n', pixels) + 1;
  for (std::size_t i = pixels; i < lying.size(); i += 3) lying[i] = static_cast<char>(~lying[i]);
  Write(packed.assets + ".images", lying);
  EXPECT_NE(packed.Picture(err), decoded);

  // A PNG that is not the one the build decoded is decoded, pack or not.
  for (const Folder* f : {&plain, &packed})
    fs::copy_file(f->assets + "/images/button_rank.png", f->assets + "/images/button_high.png",
                  fs::copy_options::overwrite_existing);
  fs::copy_file(ROPEWICK_BUILT_IN_ASSETS_DIR ".images", packed.assets + ".images",
                fs::copy_options::overwrite_existing);
  const std::string changed = plain.Picture(err);
  EXPECT_NE(changed, decoded);
  EXPECT_EQ(packed.Picture(err), changed);
}

TEST(ImagePackTest, APackOfNoUseIsAWarningAndEveryImageIsDecoded) {
  Folder plain;
  std::string err;
  const std::string decoded = plain.Picture(err);
  const std::string pack = Pack();
  const std::size_t build = pack.find("build ");
  struct Case {
    const char* what;
    std::string bytes;
    const char* why;
  } cases[] = {
      {"not a pack", "\x89PNG\r\n", "not an image pack"},
      {"another build", std::string(pack).insert(build + 6, "x"), "made by another build"},
      {"cut short", pack.substr(0, pack.size() - 1), "its index says"},
      {"a count past its lines", std::string(pack).replace(pack.find('\n', build) + 1, 2, "99"),
       "is not \"<hash> <width> <height> <opaque>\""},
  };
  for (const Case& c : cases) {
    Folder f;
    Write(f.assets + ".images", c.bytes);
    EXPECT_EQ(f.Picture(err), decoded) << c.what;
    EXPECT_NE(err.find("is no image pack of this build ("), std::string::npos) << c.what << err;
    EXPECT_NE(err.find(c.why), std::string::npos) << c.what << ": " << err;
  }
}

}  // namespace
}  // namespace rw::test
