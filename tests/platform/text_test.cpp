// Text rendering from the shipped glyph file, and without one.

#include "platform/text.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/assets.h"
#include "support/log_check.h"
#include "support/run_game.h"

namespace rw {
namespace {

// Returns the number of pixels whose alpha is exactly 255, so soft glyph edges are not counted.
// The sample is overwritten at each match and ends up with the last opaque pixel's colour; with no
// match it keeps its old value.
int OpaquePixels(const Image& image, Color* sample = nullptr) {
  int n = 0;
  for (std::size_t i = 0; i < image.rgba.size(); i += 4)
    if (image.rgba[i + 3] == 255) {
      ++n;
      if (sample)
        *sample = {image.rgba[i] / 255.0f, image.rgba[i + 1] / 255.0f, image.rgba[i + 2] / 255.0f,
                   1};
    }
  return n;
}

TEST(TextTest, LineIsSizedByFontHeightAndText) {
  TextStyle style;
  style.pixel_height = 40;
  style.padding = 0;
  const Image one = RenderText("1", style);
  const Image many = RenderText("1000", style);
  ASSERT_FALSE(one.Empty());
  EXPECT_EQ(one.height, 40);
  EXPECT_EQ(many.height, 40);
  // Four glyphs against one, with no padding in either width to blur the comparison.
  EXPECT_GT(many.width, 3 * one.width);
  EXPECT_EQ(one.rgba.size(), static_cast<std::size_t>(one.width * one.height * 4));
  Color ink;
  EXPECT_GT(OpaquePixels(many, &ink), 100);
  EXPECT_EQ(ink, (Color{1, 1, 1, 1}));
}

TEST(TextTest, OutlineAndPaddingGrowTheImage) {
  TextStyle plain;
  plain.color = {1, 0, 0, 1};
  TextStyle outlined = plain;
  outlined.outline_px = 3;
  outlined.outline = {0, 0, 1, 1};
  outlined.padding = 2;
  const Image a = RenderText("Play", plain);
  const Image b = RenderText("Play", outlined);
  // The outline adds 3 px on each side. Padding of 2 adds only 1 more px per side than the plain
  // style, which keeps its default of 1.
  EXPECT_EQ(b.width, a.width + 2 * 3 + 2 * 1);
  EXPECT_GT(OpaquePixels(b), 2 * OpaquePixels(a));
  // The top-left corner stays transparent: the padding.
  EXPECT_EQ(b.rgba[3], 0);
}

TEST(TextTest, OddInputStillRenders) {
  EXPECT_FALSE(RenderText("").Empty());              // an empty line is one pixel wide
  EXPECT_FALSE(RenderText("\xff\xfe abc").Empty());  // malformed UTF-8
  EXPECT_FALSE(RenderText("Högste Punktzahl").Empty());
  TextStyle none;
  // No font height gives an empty image, unlike empty text, which still gives one.
  none.pixel_height = 0;
  EXPECT_TRUE(RenderText("x", none).Empty());
}

TEST(TextTest, KerningAndTheMissingGlyphShapeTheLine) {
  TextStyle style;
  style.pixel_height = 50;
  style.padding = 0;
  // "AV" is set tighter than its two letters apart.
  EXPECT_LT(RenderText("AV", style).width,
            RenderText("A", style).width + RenderText("V", style).width - 2);
  EXPECT_EQ(RenderText("HH", style).width, 2 * RenderText("H", style).width);
  // A character outside the file's set draws as the missing-glyph box,
  // as does each of two.
  const Image box = RenderText("\u4e00", style);
  EXPECT_GT(OpaquePixels(box), 50);
  EXPECT_EQ(RenderText("\u4e00\u4e01", style).width, 2 * box.width);
}

TEST(TextTest, ABrokenOrMissingGlyphFileDrawsNothingAndSaysWhy) {
  const std::string saved = AssetsDir();
  test::TempDir dir;
  std::filesystem::create_directories(dir.path + "/fonts");
  SetAssetsDir(dir.path);
  test::ExpectErrorLine("cannot read the glyphs '" + dir.path + "/fonts/text.glyphs' (is missing");
  test::ExpectErrorLine("/./fonts/text.glyphs' (the file ends early at byte 10): no text is drawn");
  EXPECT_TRUE(RenderText("Play").Empty());  // no file
  dir.Write("fonts/text.glyphs", "RWGLYPHS\x01\x02");
  SetAssetsDir(dir.path + "/.");            // another folder name: read again
  EXPECT_TRUE(RenderText("Play").Empty());  // cut short
  SetAssetsDir(saved);
  EXPECT_FALSE(RenderText("Play").Empty());
}

}  // namespace
}  // namespace rw
