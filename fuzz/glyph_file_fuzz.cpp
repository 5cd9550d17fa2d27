// The glyph file's reader on arbitrary bytes (a copy of the game's assets
// folder may hold anything): no crash, sanitizer report or hang; a refusal
// says why and where, inside the bytes; a file it takes has every index in
// range, and each of its glyphs fills a small picture at a few sizes with
// coverage between 0 and 1.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/glyph_file.h"
#include "platform/outline_fill.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const rw::GlyphFileRead read = rw::ParseGlyphFile(bytes);
  if (!read.font) {
    const auto at = read.error.rfind(" at byte ");
    RW_FUZZ_CHECK(at != std::string::npos, "a refusal without its place: " + read.error);
    RW_FUZZ_CHECK(std::stoul(read.error.substr(at + 9)) <= size, "a place past the end");
    return 0;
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
  return 0;
}
