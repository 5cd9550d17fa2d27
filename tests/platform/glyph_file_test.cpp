// The glyph file's reader: the shipped file, and files that are cut short,
// lie about their counts or break the format's rules, each refused with
// its reason and never read past its end.

#include "platform/glyph_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

namespace rw {
namespace {

std::string ShippedFile() {
  const CappedRead read = ReadFileCapped(ROPEWICK_ASSETS_DIR "/fonts/text.glyphs", 1 << 20);
  EXPECT_EQ(read.problem, CappedRead::Problem::None);
  return read.text;
}

// A glyph file written by hand: numbers as the format codes them.
struct Bytes {
  std::string out = "RWGLYPHS\x01";
  Bytes& U(std::uint64_t v) {
    for (; v >= 0x80; v >>= 7) out.push_back(static_cast<char>(0x80 | (v & 0x7F)));
    out.push_back(static_cast<char>(v));
    return *this;
  }
  Bytes& S(std::int64_t v) {
    return U(v < 0 ? (static_cast<std::uint64_t>(-(v + 1)) << 1) | 1
                   : static_cast<std::uint64_t>(v) << 1);
  }
  // A point: dx, dy from the point before; off the curve or on it.
  Bytes& Pt(std::int64_t dx, std::int64_t dy, bool off = false) { return S(2 * dx + off).S(dy); }
};

// Ascent 800, descent -200; the missing glyph (a 500-unit square) and "A"
// (a triangle with one curved side), then `kerning` pairs.
Bytes Small(std::uint64_t pairs) {
  Bytes b;
  b.S(800).S(-200).U(2).U(pairs);
  b.U(600).U(1).U(4).Pt(0, 0).Pt(500, 0).Pt(0, 500).Pt(-500, 0);
  b.U('A').U(700).U(1).U(3).Pt(0, -500).Pt(700, 0).Pt(-350, 700, true);
  return b;
}

TEST(GlyphFileTest, TheShippedFileHoldsTheGameCharactersAndKerning) {
  const GlyphFileRead read = ParseGlyphFile(ShippedFile());
  ASSERT_TRUE(read.font) << read.error;
  const GlyphFont& font = *read.font;
  EXPECT_GT(font.ascent, 0);
  EXPECT_LT(font.descent, 0);
  for (char32_t c :
       {U' ', U'0', U'9', U'A', U'z', U'~', U'\u00e9', U'\u00ff', U'\u2026', U'\u20ac', U'\ufffd'})
    EXPECT_GT(font.Find(c), 0u) << "U+" << std::hex << static_cast<unsigned>(c);
  // Outside the set: the missing glyph.
  EXPECT_EQ(font.Find(U'\u4e00'), 0u);
  EXPECT_EQ(font.Find(0), 0u);
  EXPECT_EQ(font.Find(0x10FFFF), 0u);
  const GlyphEntry& a = font.entries[font.Find('A')];
  EXPECT_GT(a.contour_count, 0u);
  EXPECT_GT(a.advance, 0);
  EXPECT_EQ(font.entries[font.Find(' ')].contour_count, 0u);
  // "AV" is set tighter; "HH" is not kerned.
  EXPECT_LT(font.Kerning(font.Find('A'), font.Find('V')), 0);
  EXPECT_EQ(font.Kerning(font.Find('H'), font.Find('H')), 0);
}

TEST(GlyphFileTest, ASmallFileReadsAsWritten) {
  const GlyphFileRead read = ParseGlyphFile(Small(1).U(1).U(0).S(-40).out);
  ASSERT_TRUE(read.font) << read.error;
  const GlyphFont& font = *read.font;
  ASSERT_EQ(font.entries.size(), 2u);
  EXPECT_EQ(font.Find('A'), 1u);
  EXPECT_EQ(font.Find('B'), 0u);
  EXPECT_EQ(font.Kerning(1, 0), -40);
  EXPECT_EQ(font.Kerning(0, 1), 0);
  ASSERT_EQ(font.points.size(), 7u);
  // The steps add up across contours and glyphs.
  EXPECT_EQ(font.points[3].x, 0);
  EXPECT_EQ(font.points[3].y, 500);
  EXPECT_EQ(font.points[4].y, 0);
  EXPECT_EQ(font.points[6].x, 350);
  EXPECT_EQ(font.points[6].y, 700);
  EXPECT_FALSE(font.points[6].on_curve);
}

TEST(GlyphFileTest, BadFilesAreRefusedWithTheirReason) {
  const std::string shipped = ShippedFile();
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;
  };
  std::string version = shipped;
  version[8] = 2;
  const std::vector<Case> cases = {
      {"empty", "", "not a glyph file at byte 0"},
      {"another file", "\x89PNG\r\n\x1a\n....", "not a glyph file"},
      {"an unknown version", version, "version 2 is not known"},
      {"a byte more", shipped + '\0', "bytes after the end"},
      {"cut in its kerning", shipped.substr(0, shipped.size() - 1), "the file ends early"},
      {"cut in its header", shipped.substr(0, 10), "the file ends early"},
      {"a number that never ends", Bytes{}.out + std::string(12, '\xff'), "a number is too long"},
      {"ascent below zero", Bytes{}.S(-800).S(-200).U(1).U(0).out, "wrong sign"},
      {"ascent out of range", Bytes{}.S(1 << 20).S(-200).U(1).U(0).out, "ascent out of range"},
      {"no missing glyph", Bytes{}.S(800).S(-200).U(0).U(0).out, "no missing glyph"},
      {"too many glyphs", Bytes{}.S(800).S(-200).U(100000).U(0).out, "too many glyphs"},
      {"more kerning pairs than bytes", Bytes{}.S(800).S(-200).U(1).U(1000).U(0).U(0).out,
       "too many kerning pairs"},
      {"more points than bytes", Bytes{}.S(800).S(-200).U(1).U(0).U(0).U(1).U(999).Pt(0, 0).out,
       "too many points"},
      {"an empty contour", Bytes{}.S(800).S(-200).U(1).U(0).U(0).U(1).U(0).out, "an empty contour"},
      {"a contour that starts off the curve",
       Bytes{}.S(800).S(-200).U(1).U(0).U(0).U(1).U(2).Pt(0, 0, true).Pt(1, 1).out,
       "starts off the curve"},
      {"a point far out", Bytes{}.S(800).S(-200).U(1).U(0).U(0).U(1).U(2).Pt(0, 0).Pt(0, 40000).out,
       "a point out of range"},
      {"points that walk out step by step",
       Bytes{}.S(800).S(-200).U(1).U(0).U(0).U(1).U(3).Pt(0, 0).Pt(10000, 0).Pt(10000, 0).out,
       "a point out of range"},
      {"a huge step",
       Bytes{}.S(800).S(-200).U(1).U(0).U(0).U(1).U(2).Pt(0, 0).S(0).S(INT64_MIN).out,
       "a point out of range"},
      {"characters out of order",
       Bytes{}.S(800).S(-200).U(3).U(0).U(0).U(0).U('A').U(0).U(0).U(0).U(0).U(0).out,
       "not in order"},
      {"a character past Unicode",
       Bytes{}.S(800).S(-200).U(2).U(0).U(0).U(0).U(0x110000).U(0).U(0).out, "out of range"},
      {"too many contours", Bytes{}.S(800).S(-200).U(1).U(0).U(0).U(5000).out, "too many contours"},
      {"kerning a glyph that is not there", Small(1).U(2).U(0).S(5).out,
       "names a glyph that is not there"},
      {"kerning a glyph past the last by its step", Small(2).U(1).U(1).S(5).U(0).U(1).S(5).out,
       "names a glyph that is not there"},
      {"the same pair twice", Small(2).U(1).U(0).S(5).U(0).U(0).S(6).out, "not in order"},
      {"a kerning out of range", Small(1).U(1).U(0).S(1 << 20).out, "a kerning out of range"},
  };
  for (const Case& c : cases) {
    const GlyphFileRead read = ParseGlyphFile(c.bytes);
    EXPECT_FALSE(read.font) << c.name;
    EXPECT_NE(read.error.find(c.error), std::string::npos) << c.name << ": " << read.error;
  }
  // However it is cut, the shipped file is refused, never read past its end.
  for (std::size_t n = 0; n < shipped.size(); n += 7)
    EXPECT_FALSE(ParseGlyphFile(std::string_view(shipped).substr(0, n)).font) << n << " bytes";
}

}  // namespace
}  // namespace rw
