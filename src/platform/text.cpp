#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "platform/assets.h"
#include "platform/files.h"
#include "platform/glyph_file.h"
#include "platform/outline_fill.h"

namespace rw {
namespace {

// The glyphs of the assets folder in use, read when text is first drawn
// from it (a process that changes its assets folder reads that one's).
const GlyphFont* LoadedGlyphs() {
  static std::optional<GlyphFont> font;
  static std::string loaded_from;
  static bool loaded = false;
  const std::string path = TextGlyphsPath();
  if (loaded && path == loaded_from) return font ? &*font : nullptr;
  loaded = true;
  loaded_from = path;
  // The game's file is some 20 KB; a larger one is not ours.
  constexpr std::size_t kMaxBytes = 1u << 20;
  const CappedRead read = ReadFileCapped(path, kMaxBytes);
  GlyphFileRead parsed;
  if (read.problem == CappedRead::Problem::None) parsed = ParseGlyphFile(read.text);
  font = std::move(parsed.font);
  if (!font)
    LogError("text",
             "cannot read the glyphs '" + path + "' (" +
                 (read.problem != CappedRead::Problem::None ? read.Why(kMaxBytes) : parsed.error) +
                 "): no text is drawn");
  return font ? &*font : nullptr;
}

// Decodes one code point; a malformed byte reads as U+FFFD.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  // The lead byte gives the number of continuation bytes, and the shifted mask keeps its payload
  // bits. E2 82 AC: extra is 2, the mask 0x0F leaves 2, and the two steps give 0x82, then 0x20AC.
  int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  char32_t cp = b0 & (0x3F >> extra);
  for (; extra > 0; --extra) {
    // The byte that breaks a sequence is not consumed, so the next call starts on it: E2 41 reads
    // as U+FFFD, then "A".
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

// 0..1 to 0..255, rounded to the nearest (a plain conversion: lround is a
// library call, and this runs four times a pixel).
std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

std::string TextGlyphsPath() {
  return AssetsDir() + "/fonts/text.glyphs";
}

Image RenderText(std::string_view utf8, const TextStyle& style) {
  const GlyphFont* font = LoadedGlyphs();
  if (!font || !(style.pixel_height > 0)) return {};
  const float scale = style.pixel_height / static_cast<float>(font->ascent - font->descent);
  const int baseline = static_cast<int>(std::lround(static_cast<float>(font->ascent) * scale));
  const int line_height =
      static_cast<int>(std::lround(static_cast<float>(font->ascent - font->descent) * scale));

  std::vector<std::uint32_t> glyphs;
  for (std::size_t i = 0; i < utf8.size();) glyphs.push_back(font->Find(NextCodePoint(utf8, i)));

  // Pen positions in font units scaled to pixels, with kerning.
  std::vector<float> pen(glyphs.size());
  float x = 0;
  for (std::size_t g = 0; g < glyphs.size(); ++g) {
    if (g > 0) x += static_cast<float>(font->Kerning(glyphs[g - 1], glyphs[g])) * scale;
    pen[g] = x;
    x += static_cast<float>(font->entries[glyphs[g]].advance) * scale;
  }
  const int text_width = std::max(1, static_cast<int>(std::ceil(x)));
  const int margin = std::max(0, style.outline_px) + std::max(0, style.padding);
  const int w = text_width + 2 * margin, h = line_height + 2 * margin;

  // Glyph coverage, 0..1.
  OutlineFill fill(w, h);
  for (std::size_t g = 0; g < glyphs.size(); ++g)
    font->Fill(glyphs[g],
               {static_cast<float>(margin) + pen[g], static_cast<float>(margin + baseline)}, scale,
               fill);
  const std::vector<float> cover = fill.Coverage();

  // The outline: the coverage spread over a disc of the outline's radius.
  std::vector<float> ring;
  const int r = std::max(0, style.outline_px);
  if (r > 0) {
    ring.assign(cover.size(), 0.0f);
    // The disc is a stack of rows: the row dy above or below spans
    // |dx| <= k(dy). Each glyph row's maximum over 2k + 1 columns grows
    // from its maximum over 2k - 1 by one comparison a column (two windows
    // one column either side), the narrowest rows of the disc first, and
    // serves the rows dy above and below it: the cost grows with the
    // radius, not its square, and big outlined texts on dense screens
    // stay quick to make.
    const std::size_t uw = static_cast<std::size_t>(w), ur = static_cast<std::size_t>(r);
    std::vector<std::size_t> half(ur + 1, 0);
    for (std::size_t dy = 0; dy <= ur; ++dy)
      while ((half[dy] + 1) * (half[dy] + 1) + dy * dy <= ur * ur) ++half[dy];
    // The row with r empty columns either side, so that no window reaches out.
    const std::size_t n = uw + 2 * ur;
    std::vector<float> wide(n), wider(n);
    for (int sy = 0; sy < h; ++sy) {
      const float* row = &cover[static_cast<std::size_t>(sy) * uw];
      // An empty row spreads nothing.
      if (std::all_of(row, row + uw, [](float c) { return c == 0; })) continue;
      std::fill(wide.begin(), wide.end(), 0.0f);
      std::copy(row, row + uw, wide.begin() + static_cast<std::ptrdiff_t>(ur));
      std::size_t k = 0;  // `wide` holds the row's maximum over 2k + 1 columns
      for (std::size_t dy = ur + 1; dy-- > 0;) {
        for (; k < half[dy]; ++k) {
          // From 1 column to 3 the middle one counts too; from 2k + 1 on,
          // the two windows overlap.
          wider[0] = std::max(wide[0], wide[1]);
          wider[n - 1] = std::max(wide[n - 2], wide[n - 1]);
          if (k == 0)
            for (std::size_t i = 1; i + 1 < n; ++i)
              wider[i] = std::max(wide[i], std::max(wide[i - 1], wide[i + 1]));
          else
            for (std::size_t i = 1; i + 1 < n; ++i) wider[i] = std::max(wide[i - 1], wide[i + 1]);
          std::swap(wide, wider);
        }
        const int up = sy - static_cast<int>(dy), down = sy + static_cast<int>(dy);
        for (int side = 0; side < (dy == 0 ? 1 : 2); ++side) {
          const int py = side == 0 ? up : down;
          if (py < 0 || py >= h) continue;
          float* out = &ring[static_cast<std::size_t>(py) * uw];
          const float* from = &wide[ur];
          for (std::size_t px = 0; px < uw; ++px) out[px] = std::max(out[px], from[px]);
        }
      }
    }
  }

  Image image;
  image.width = w;
  image.height = h;
  image.rgba.assign(cover.size() * 4, 0);
  for (std::size_t i = 0; i < cover.size(); ++i) {
    // Glyph over outline, straight alpha.
    const float a_top = cover[i] * style.color.a;
    const float a_low = ring.empty() ? 0.0f : ring[i] * style.outline.a;
    const float a = a_top + a_low * (1 - a_top);
    // A pixel that rounds to transparent stays all zero (the coverage's sums
    // leave a few millionths where no glyph is).
    if (a < 0.5f / 255) continue;
    auto mix = [&](float top, float low) { return (top * a_top + low * a_low * (1 - a_top)) / a; };
    image.rgba[4 * i + 0] = ToByte(mix(style.color.r, style.outline.r));
    image.rgba[4 * i + 1] = ToByte(mix(style.color.g, style.outline.g));
    image.rgba[4 * i + 2] = ToByte(mix(style.color.b, style.outline.b));
    image.rgba[4 * i + 3] = ToByte(a);
  }
  return image;
}

}  // namespace rw
