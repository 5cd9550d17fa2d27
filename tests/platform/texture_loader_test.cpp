// Loading the images folder into the texture store: names, order, errors,
// and the game's own committed images.

#include "platform/texture_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/texture.h"
#include "platform/assets.h"
#include "platform/density.h"
#include "platform/png.h"
#include "support/log_check.h"
#include "support/png_bytes.h"
#include "support/run_game.h"
#include "support/solid_image.h"

namespace rw::test {
namespace {

TEST(TextureLoaderTest, LoadsEveryPngByStemAndSkipsOtherFiles) {
  TempDir dir;
  ASSERT_TRUE(WritePng(dir.path + "/zeta.png", SolidImage(3, 2, 10)));
  ASSERT_TRUE(WritePng(dir.path + "/button_play.png", SolidImage(5, 4, 200)));
  dir.Write("notes.txt", "not an image");
  std::filesystem::create_directory(dir.path + "/sub.png");  // a folder, not a file

  TextureStore store;
  EXPECT_EQ(LoadTextureFolder(store, dir.path), 2u);
  const TextureId play = store.Find("button_play"), zeta = store.Find("zeta");
  ASSERT_NE(play, 0u);
  ASSERT_NE(zeta, 0u);
  EXPECT_LT(play, zeta);  // name order, whatever the folder's order
  EXPECT_EQ(store.Get(play)->width, 5);
  EXPECT_EQ(store.Get(play)->height, 4);
  EXPECT_EQ(store.Get(play)->rgba[0], 200);
  EXPECT_EQ(store.Find("notes"), 0u);
}

// "<name>@<N>x.png" stands in for <name> on a screen of that density: the
// smallest N at or above it, else the largest; the name and the count are
// the base image's. A variant without its base image is left out.
TEST(TextureLoaderTest, DenserVariantsStandInForTheirImageOnDenserScreens) {
  TempDir dir;
  ASSERT_TRUE(WritePng(dir.path + "/face.png", SolidImage(2, 2, 1)));
  ASSERT_TRUE(WritePng(dir.path + "/face@3x.png", SolidImage(6, 6, 3)));
  ASSERT_TRUE(WritePng(dir.path + "/flag.png", SolidImage(1, 1, 1)));
  ASSERT_TRUE(WritePng(dir.path + "/flag@2x.png", SolidImage(2, 2, 2)));
  ASSERT_TRUE(WritePng(dir.path + "/flag@3x.png", SolidImage(3, 3, 3)));
  ASSERT_TRUE(WritePng(dir.path + "/lone@2x.png", SolidImage(4, 4, 2)));
  struct Case {
    int density;
    int face, flag;  // the width loaded under each name
  } cases[] = {{1, 2, 1}, {2, 6, 2}, {3, 6, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.density);
    SetTextureDensity(c.density);
    TextureStore store;
    EXPECT_EQ(LoadTextureFolder(store, dir.path), 2u);
    ASSERT_NE(store.Find("face"), 0u);
    EXPECT_EQ(store.Get(store.Find("face"))->width, c.face);
    EXPECT_EQ(store.Get(store.Find("flag"))->width, c.flag);
    // The stage size stays the base image's.
    EXPECT_EQ(store.UnitSize(store.Find("face")), (std::pair{2, 2}));
    EXPECT_EQ(store.UnitSize(store.Find("flag")), (std::pair{1, 1}));
    EXPECT_EQ(store.Find("face@3x"), 0u);
    EXPECT_EQ(store.Find("lone"), 0u);
  }
  SetTextureDensity(1);
}

// The warning lines logged while `load` runs.
std::vector<std::string> Warnings(const std::function<void()>& load) {
  std::vector<std::string> lines;
  SetLogSink([&lines](const LogLine& line) {
    NoteLogLine(line);
    if (line.level == LogLevel::Warning) lines.push_back(line.text);
  });
  load();
  UseCheckedLogSink();
  return lines;
}

// A name the store holds already is loaded again with a warning naming it;
// the images of one folder never clash with each other.
TEST(TextureLoaderTest, ANameTheStoreHoldsAlreadyIsAWarning) {
  TempDir dir;
  ASSERT_TRUE(WritePng(dir.path + "/a.png", SolidImage(2, 2, 1)));
  ASSERT_TRUE(WritePng(dir.path + "/b.png", SolidImage(2, 2, 2)));
  TextureStore store;
  store.Add(SolidImage(1, 1, 3), "b");
  std::vector<std::string> warnings = Warnings([&] {
    EXPECT_EQ(LoadTextureFolder(store, dir.path, {{"c.png", 4, 4}, {"c.png", 4, 4}}), 3u);
  });
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("texture 'b' is loaded twice"), std::string::npos) << warnings[0];
  warnings = Warnings([&] { EXPECT_EQ(LoadTextureFolder(store, dir.path), 2u); });
  EXPECT_EQ(warnings.size(), 2u);
}

// Whatever is wrong with an image, found when the folder is loaded (no
// header) or when the image is first drawn (the rest): it draws as flat
// colour, at its header's size when it has one, and one warning names
// the file and the fault; the other images and the game go on.
TEST(TextureLoaderTest, ABrokenPngDrawsAsFlatColourWithAWarningNamingIt) {
  const std::string bytes = EncodePng(SolidImage(16, 16, 9));
  auto changed = [&bytes](std::size_t at) {
    std::string png = bytes;
    png[at] ^= 1;
    return png;
  };
  std::string bad_data = bytes;
  const std::size_t data = bad_data.find("IDAT") + 4;
  const std::size_t length = static_cast<unsigned char>(bad_data[data - 5]);  // one byte
  bad_data.replace(data, length, length, '\0');
  struct Case {
    const char* name;
    std::string file;
    int width;  // the size it keeps: its header's
    const char* fault;
  } cases[] = {
      {"not a PNG", "GIF89a", 0, "(no PNG header)"},
      {"an empty file", "", 0, "(no PNG header)"},
      {"a wrong CRC on the header", changed(29), 0, "(no PNG header)"},
      {"cut short", bytes.substr(0, bytes.size() / 2), 16, "(cut short before its end chunk)"},
      {"not compressed data", bad_data, 16, "(a wrong checksum (CRC) on its IDAT chunk)"},
      {"a wrong CRC on the end chunk", changed(bytes.size() - 1), 16, "CRC) on its IEND"},
      {"a wrong Adler-32 under right CRCs",
       [] {
         std::string zlib = Deflated(std::string(16 * (1 + 16 * 4), '\0'));
         zlib.back() ^= 1;
         return PngWithZlib(16, 16, 6, zlib);
       }(),
       16, "Adler-32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_TRUE(WritePng(dir.path + "/good.png", SolidImage(2, 2, 1)));
    dir.Write("broken.png", c.file);
    TextureStore store;
    const std::vector<std::string> warnings = Warnings([&] {
      EXPECT_EQ(LoadTextureFolder(store, dir.path), 2u);
      const TextureId broken = store.Find("broken");
      ASSERT_NE(broken, 0u);
      EXPECT_EQ(store.Size(broken), (std::pair{c.width, c.width}));
      EXPECT_TRUE(store.Get(broken)->rgba.empty()) << "drawn as flat colour";
      EXPECT_EQ(store.Get(store.Find("good"))->rgba[0], 1);
    });
    const std::string file = "'" + dir.path + "/broken.png' is not a usable PNG image ";
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind(file, 0), 0u) << warnings[0];
    EXPECT_NE(warnings[0].find(c.fault), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("it draws as flat colour"), std::string::npos) << warnings[0];
  }
}

// Images are read whole at start-up and decoded when first drawn.
TEST(TextureLoaderTest, ImagesAreDecodedWhenFirstAskedFor) {
  TempDir dir;
  ASSERT_TRUE(WritePng(dir.path + "/a.png", SolidImage(3, 2, 10)));
  ASSERT_TRUE(WritePng(dir.path + "/b.png", SolidImage(4, 4, 20)));
  TextureStore store;
  EXPECT_EQ(LoadTextureFolder(store, dir.path), 2u);
  // The files may go: their bytes were read.
  std::filesystem::remove(dir.path + "/a.png");
  EXPECT_EQ(store.Size(store.Find("b")), (std::pair{4, 4}));
  const Image* a = store.Get(store.Find("a"));
  ASSERT_EQ(a->rgba.size(), 3u * 2u * 4u);
  EXPECT_EQ(a->rgba[0], 10);
  EXPECT_EQ(store.Get(store.Find("b"))->rgba[4 * 15], 20);
}

TEST(TextureLoaderTest, MissingFolderLoadsNothing) {
  TextureStore store;
  EXPECT_EQ(LoadTextureFolder(store, "/nonexistent/ropewick/images"), 0u);
  EXPECT_EQ(store.size(), 1u);  // only the built-in white texture
}

TEST(TextureLoaderTest, TheGamesImagesAllLoadAndStaySmall) {
  TextureStore store;
  const std::size_t n = LoadGameTextures(store, std::string(ROPEWICK_SOURCE_DIR) + "/assets");
  EXPECT_GE(n, 50u);
  for (const char* name : {"bg_sky", "block_ground", "block_ceiling", "anchor_peg", "head",
                           "button_play", "button_pause", "title_logo", "score_digit_0",
                           "pause_caption", "record_window", "popup_top", "banner_frame"})
    EXPECT_NE(store.Find(name), 0u) << name;
  const Image* sky = store.Get(store.Find("bg_sky"));
  ASSERT_NE(sky, nullptr);
  EXPECT_EQ(sky->width, 800);
  EXPECT_EQ(sky->height, 480);

  // The web build downloads them all.
  std::uintmax_t bytes = 0;
  for (const auto& e :
       std::filesystem::directory_iterator(std::string(ROPEWICK_SOURCE_DIR) + "/assets/images"))
    bytes += e.file_size();
  EXPECT_LT(bytes, 500u * 1024u);
}

}  // namespace
}  // namespace rw::test
