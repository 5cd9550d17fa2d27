// The text's own code on arbitrary bytes; the first byte picks which part
// (one target for both keeps the fuzzing time of CI small).
//
// Even: the glyph file's reader (a copy of the game's assets folder may
// hold anything): no crash, sanitizer report or hang; a refusal says why
// and where, inside the bytes; a file it takes has every index in range,
// and each of its glyphs fills a small picture at a few sizes with
// coverage between 0 and 1.
//
// Odd: the outline filler held to stb_truetype's rasteriser, which fills
// by the same rule (each pixel's signed covered area summed over the
// edges, its size clamped to 1): any set of closed polygons, however they
// cross or overlap, gets the same coverage from both to within two levels
// of 255.

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/glyph_file.h"
#include "platform/outline_fill.h"

namespace {

void GlyphFile(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const rw::GlyphFileRead read = rw::ParseGlyphFile(bytes);
  if (!read.font) {
    const auto at = read.error.rfind(" at byte ");
    RW_FUZZ_CHECK(at != std::string::npos, "a refusal without its place: " + read.error);
    RW_FUZZ_CHECK(std::stoul(read.error.substr(at + 9)) <= size, "a place past the end");
    return;
  }
  const rw::GlyphFont& font = *read.font;
  RW_FUZZ_CHECK(!font.entries.empty() && font.ascent > font.descent, "a font without a line");
  for (const rw::GlyphFont::Kern& k : font.kerning)
    RW_FUZZ_CHECK(k.left < font.entries.size() && k.right < font.entries.size(),
                  "a kerning pair past the glyphs");
  for (std::uint32_t e = 0; e < font.entries.size() && e < 64; ++e) {
    RW_FUZZ_CHECK(font.Find(font.entries[e].code_point) == e || e == 0, "a glyph not found");
    for (const float pixel_height : {7.0f, 40.0f}) {
      const float scale = pixel_height / static_cast<float>(font.ascent - font.descent);
      rw::OutlineFill fill(24, 24);
      font.Fill(e, {2, 2 + static_cast<float>(font.ascent) * scale}, scale, fill);
      for (const float c : fill.Coverage()) RW_FUZZ_CHECK(c >= 0 && c <= 1, "coverage out of 0..1");
    }
  }
}

void FillAgainstStb(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  auto next = [&]() -> int { return at < size ? data[at++] : 0; };
  const int w = 1 + next() % 40, h = 1 + next() % 40;
  // Points in sixteenths of a pixel inside the picture (stb's rasteriser
  // takes no edge above its first row: its glyph boxes hold the glyph).
  auto coordinate = [&](int extent) {
    const int raw = next() << 8 | next();
    return raw % (extent * 16 + 1);
  };
  std::vector<stbtt_vertex> vertices;
  rw::OutlineFill fill(w, h);
  const int contours = 1 + next() % 3;
  for (int c = 0; c < contours && at < size; ++c) {
    const int n = 2 + next() % 11;
    std::vector<rw::OutlineFill::Point> points;
    for (int i = 0; i < n; ++i) {
      stbtt_vertex v{};
      const int x = coordinate(w), y = coordinate(h);
      // stb takes font units, y up, and turns them over (the last 1 below).
      v.x = static_cast<short>(x);
      v.y = static_cast<short>(-y);
      v.type = i == 0 ? STBTT_vmove : STBTT_vline;
      vertices.push_back(v);
      points.push_back({static_cast<float>(x) / 16, static_cast<float>(y) / 16});
    }
    for (std::size_t i = 0; i < points.size(); ++i)
      fill.Line(points[i], points[(i + 1) % points.size()]);
  }
  std::vector<unsigned char> reference(static_cast<std::size_t>(w * h), 0);
  stbtt__bitmap bitmap{w, h, w, reference.data()};
  stbtt_Rasterize(&bitmap, 0.35f, vertices.data(), static_cast<int>(vertices.size()), 1.0f / 16,
                  1.0f / 16, 0, 0, 0, 0, 1, nullptr);
  const std::vector<float> ours = fill.Coverage();
  for (std::size_t i = 0; i < ours.size(); ++i) {
    const float got = ours[i] * 255;
    RW_FUZZ_CHECK(std::fabs(got - static_cast<float>(reference[i])) <= 2,
                  "pixel " + std::to_string(i) + ": " + std::to_string(got) + " against stb's " +
                      std::to_string(reference[i]));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] % 2 == 0)
    GlyphFile(data + 1, size - 1);
  else
    FillAgainstStb(data + 1, size - 1);
  return 0;
}
