// The game's text against stb_truetype drawing the same glyphs from the
// font the glyph file was made from: how close each comes to the exact
// coverage, and what each costs.
//
//   text_fill ASSETS_DIR FONT.ttf             the error figures
//   text_fill ASSETS_DIR FONT.ttf ours|stb    one pass over the texts, the
//                                             fill alone counted by callgrind
//   text_fill ASSETS_DIR FONT.ttf render      one pass of the game's whole
//                                             RenderText (outlines and all)
//
// The error is that of each pixel's coverage (0..255) against the same
// line filled by our filler at 8 times the size and averaged over each
// 8 x 8 block: exact for straight edges, within 1/256 pixel on curves.
// Both draw at the same pen positions (the glyph file's advances and
// kerning are the font's), so only the filling differs.

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <valgrind/callgrind.h>

#include "platform/assets.h"
#include "platform/files.h"
#include "platform/glyph_file.h"
#include "platform/outline_fill.h"
#include "platform/text.h"

namespace {

struct Sample {
  const char* text;
  float pixel_height;
  int outline_px;  // for the whole RenderText pass
};
// What a dense screen draws: the titles, the captions, the digits.
const Sample kSamples[] = {{"Ropewick", 288, 18},
                           {"Game Over", 200, 15},
                           {"Best Score", 200, 15},
                           {"Play", 90, 0},
                           {"Rank", 72, 0},
                           {"Best", 72, 0},
                           {"Tap a block to hook your rope", 60, 5},
                           {"No, thanks", 60, 0},
                           {"Enjoying Ropewick?", 90, 3},
                           {"0123456789", 96, 5},
                           {"Best run 173", 20, 0},
                           {"Your name", 14, 0}};

struct Line {
  int width = 0, height = 0;
  std::vector<float> cover;
};

// The line's glyphs (ASCII) at the pen positions of RenderText, no margin.
struct Layout {
  std::vector<std::uint32_t> entries;
  std::vector<float> pen;
  float scale = 0;
  int baseline = 0, width = 0, height = 0;
};

// `margin` pixels around the line, so that no glyph's overhang is cut off.
Layout Lay(const rw::GlyphFont& font, std::string_view text, float pixel_height, int margin) {
  Layout l;
  l.scale = pixel_height / static_cast<float>(font.ascent - font.descent);
  l.baseline = static_cast<int>(std::lround(static_cast<float>(font.ascent) * l.scale));
  l.height =
      static_cast<int>(std::lround(static_cast<float>(font.ascent - font.descent) * l.scale));
  float x = 0;
  for (const char c : text) {
    const std::uint32_t e = font.Find(static_cast<unsigned char>(c));
    if (!l.entries.empty()) x += static_cast<float>(font.Kerning(l.entries.back(), e)) * l.scale;
    l.entries.push_back(e);
    l.pen.push_back(x);
    x += static_cast<float>(font.entries[e].advance) * l.scale;
  }
  l.width = std::max(1, static_cast<int>(std::ceil(x))) + 2 * margin;
  l.height += 2 * margin;
  l.baseline += margin;
  for (float& p : l.pen) p += static_cast<float>(margin);
  return l;
}

Line Ours(const rw::GlyphFont& font, std::string_view text, float pixel_height, int margin = 2) {
  const Layout l = Lay(font, text, pixel_height, margin);
  rw::OutlineFill fill(l.width, l.height);
  for (std::size_t g = 0; g < l.entries.size(); ++g)
    font.Fill(l.entries[g], {l.pen[g], static_cast<float>(l.baseline)}, l.scale, fill);
  return {l.width, l.height, fill.Coverage()};
}

Line Stb(const stbtt_fontinfo& info, const rw::GlyphFont& font, std::string_view text,
         float pixel_height) {
  const Layout l = Lay(font, text, pixel_height, 2);
  Line line{
      l.width, l.height,
      std::vector<float>(static_cast<std::size_t>(l.width) * static_cast<std::size_t>(l.height))};
  std::vector<unsigned char> bitmap;
  for (std::size_t g = 0; g < l.entries.size(); ++g) {
    const int glyph =
        stbtt_FindGlyphIndex(&info, static_cast<int>(font.entries[l.entries[g]].code_point));
    const float shift = l.pen[g] - std::floor(l.pen[g]);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, l.scale, l.scale, shift, 0, &x0, &y0, &x1, &y1);
    const int gw = x1 - x0, gh = y1 - y0;
    if (gw <= 0 || gh <= 0) continue;
    bitmap.assign(static_cast<std::size_t>(gw) * static_cast<std::size_t>(gh), 0);
    stbtt_MakeGlyphBitmapSubpixel(&info, bitmap.data(), gw, gh, gw, l.scale, l.scale, shift, 0,
                                  glyph);
    const int ox = static_cast<int>(std::floor(l.pen[g])) + x0, oy = l.baseline + y0;
    for (int row = 0; row < gh; ++row)
      for (int col = 0; col < gw; ++col) {
        const int px = ox + col, py = oy + row;
        if (px < 0 || py < 0 || px >= l.width || py >= l.height) continue;
        float& c = line.cover[static_cast<std::size_t>(py * l.width + px)];
        c = std::min(1.0f, c + bitmap[static_cast<std::size_t>(row * gw + col)] / 255.0f);
      }
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: text_fill ASSETS_DIR FONT.ttf [ours|stb|render]\n");
    return 2;
  }
  rw::SetAssetsDir(argv[1]);
  const rw::CappedRead file = rw::ReadFileCapped(rw::TextGlyphsPath(), 1 << 20);
  const rw::GlyphFileRead read = rw::ParseGlyphFile(file.text);
  const rw::CappedRead ttf = rw::ReadFileCapped(argv[2], 16 << 20);
  const auto* data = reinterpret_cast<const unsigned char*>(ttf.text.data());
  stbtt_fontinfo info{};
  if (!read.font || ttf.text.empty() ||
      stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0)) == 0) {
    std::fprintf(stderr, "text_fill: cannot read the glyph file (%s) or the font\n",
                 read.error.c_str());
    return 1;
  }
  const rw::GlyphFont& font = *read.font;
  const std::string mode = argc > 3 ? argv[3] : "";
  if (!mode.empty()) {
    std::size_t pixels = 0;
    CALLGRIND_TOGGLE_COLLECT;
    for (const Sample& s : kSamples) {
      if (mode == "render") {
        rw::TextStyle style;
        style.pixel_height = s.pixel_height;
        style.outline_px = s.outline_px;
        pixels += rw::RenderText(s.text, style).rgba.size() / 4;
      } else {
        pixels += (mode == "stb" ? Stb(info, font, s.text, s.pixel_height)
                                 : Ours(font, s.text, s.pixel_height))
                      .cover.size();
      }
    }
    CALLGRIND_TOGGLE_COLLECT;
    std::printf("%s: %zu pixels\n", mode.c_str(), pixels);
    return 0;
  }
  // The error figures, at heights where the 8x line's baseline is the 1x
  // one's times 8 (so that the two lines lie exactly over each other).
  constexpr int k = 8;
  std::printf("coverage error against 8x supersampling, 0..255: mean (largest)\n");
  for (float h = 8; h <= 64; h += 1) {
    const double v = static_cast<double>(font.ascent) * static_cast<double>(h) /
                     static_cast<double>(font.ascent - font.descent);
    if (std::lround(v * k) != k * std::lround(v)) continue;
    const char* text = "Ropewick Best Score 0123456789 Tap a block";
    const Line ours = Ours(font, text, h), stb = Stb(info, font, text, h),
               ref = Ours(font, text, h * k, 2 * k);
    double err_ours = 0, err_stb = 0, max_ours = 0, max_stb = 0;
    int inked = 0;
    for (int y = 0; y < ours.height; ++y)
      for (int x = 0; x < ours.width; ++x) {
        double sum = 0;
        for (int j = 0; j < k; ++j)
          for (int i = 0; i < k; ++i) {
            const int X = x * k + i, Y = y * k + j;
            if (X < ref.width && Y < ref.height)
              sum += static_cast<double>(ref.cover[static_cast<std::size_t>(Y * ref.width + X)]);
          }
        const double want = 255 * sum / (k * k);
        const std::size_t at = static_cast<std::size_t>(y * ours.width + x);
        const double a = 255 * static_cast<double>(ours.cover[at]),
                     b = 255 * static_cast<double>(stb.cover[at]);
        if (want == 0 && a == 0 && b == 0) continue;
        ++inked;
        err_ours += std::fabs(a - want);
        err_stb += std::fabs(b - want);
        max_ours = std::max(max_ours, std::fabs(a - want));
        max_stb = std::max(max_stb, std::fabs(b - want));
      }
    std::printf("  %2.0f px (%5d pixels inked): ours %.2f (%.0f), stb_truetype %.2f (%.0f)\n",
                static_cast<double>(h), inked, err_ours / inked, max_ours, err_stb / inked,
                max_stb);
  }
  return 0;
}
