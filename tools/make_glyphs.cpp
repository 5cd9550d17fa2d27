// Writes the game's glyph file (platform/glyph_file.h describes the format)
// from a TrueType font: the outlines, advances and kerning of the given
// characters, read with stb_truetype. The game draws its text from that
// file alone, so this runs only when the font or the character set
// changes, by scripts/text-font, and its output is committed.
//
//   make_glyphs FONT.ttf OUT RANGES
//
// RANGES: hexadecimal code points and ranges, "20-7E,A0-FF,2026". A
// character the font lacks is an error: the game would draw it as the
// missing-glyph box, which the set should not promise.

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Writer {
  std::string out;
  void Unsigned(std::uint64_t v) {
    while (v >= 0x80) {
      out.push_back(static_cast<char>(0x80 | (v & 0x7F)));
      v >>= 7;
    }
    out.push_back(static_cast<char>(v));
  }
  void Signed(std::int64_t v) {
    Unsigned(v < 0 ? (static_cast<std::uint64_t>(-(v + 1)) << 1) | 1
                   : static_cast<std::uint64_t>(v) << 1);
  }
};

struct Point {
  int x, y;
  bool on;
  bool operator==(const Point& o) const { return x == o.x && y == o.y && on == o.on; }
};

// The glyph's contours as on- and off-curve points, each starting on the
// curve and closed implicitly. An on-curve point exactly halfway between
// two off-curve ones is left out: the reader puts it back.
std::vector<std::vector<Point>> Contours(const stbtt_fontinfo& font, int glyph, bool& cubic) {
  stbtt_vertex* v = nullptr;
  const int n = stbtt_GetGlyphShape(&font, glyph, &v);
  std::vector<std::vector<Point>> contours;
  for (int i = 0; i < n; ++i) {
    switch (v[i].type) {
      case STBTT_vmove:
        contours.push_back({{v[i].x, v[i].y, true}});
        break;
      case STBTT_vline:
        contours.back().push_back({v[i].x, v[i].y, true});
        break;
      case STBTT_vcurve:
        contours.back().push_back({v[i].cx, v[i].cy, false});
        contours.back().push_back({v[i].x, v[i].y, true});
        break;
      default:
        cubic = true;
    }
  }
  stbtt_FreeShape(&font, v);
  for (auto& c : contours) {
    // stb closes every contour back to its first point.
    if (c.size() > 1 && c.back() == c.front()) c.pop_back();
    std::vector<Point> kept;
    for (std::size_t i = 0; i < c.size(); ++i) {
      const Point& p = c[i];
      const Point& prev = c[(i + c.size() - 1) % c.size()];
      const Point& next = c[(i + 1) % c.size()];
      const bool implied = i > 0 && p.on && !prev.on && !next.on && prev.x + next.x == 2 * p.x &&
                           prev.y + next.y == 2 * p.y;
      if (!implied) kept.push_back(p);
    }
    c = kept;
  }
  return contours;
}

bool ParseRanges(const std::string& text, std::set<std::uint32_t>& out) {
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) {
    const auto dash = part.find('-');
    try {
      const unsigned long lo = std::stoul(part.substr(0, dash), nullptr, 16);
      const unsigned long hi =
          dash == std::string::npos ? lo : std::stoul(part.substr(dash + 1), nullptr, 16);
      if (lo == 0 || hi < lo || hi > 0x10FFFF) return false;
      for (unsigned long c = lo; c <= hi; ++c) out.insert(static_cast<std::uint32_t>(c));
    } catch (const std::exception&) {
      return false;
    }
  }
  return !out.empty();
}

}  // namespace

int main(int argc, char** argv) {
  std::set<std::uint32_t> chars;
  if (argc != 4 || !ParseRanges(argv[3], chars)) {
    std::cerr << "usage: make_glyphs FONT.ttf OUT RANGES (hexadecimal, e.g. 20-7E,A0-FF)\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string ttf = whole.str();
  const auto* data = reinterpret_cast<const unsigned char*>(ttf.data());
  stbtt_fontinfo font{};
  if (ttf.empty() || stbtt_InitFont(&font, data, stbtt_GetFontOffsetForIndex(data, 0)) == 0) {
    std::cerr << "make_glyphs: cannot read the font '" << argv[1] << "'\n";
    return 1;
  }
  // Entry 0 is the missing glyph, then the characters in order.
  std::vector<std::uint32_t> code_points{0};
  std::vector<int> glyphs{0};
  for (std::uint32_t c : chars) {
    const int g = stbtt_FindGlyphIndex(&font, static_cast<int>(c));
    if (g == 0) {
      std::fprintf(stderr, "make_glyphs: the font has no glyph for U+%04X\n", c);
      return 1;
    }
    code_points.push_back(c);
    glyphs.push_back(g);
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);

  struct Kern {
    std::size_t left, right;
    int value;
  };
  std::vector<Kern> kerning;
  for (std::size_t a = 0; a < glyphs.size(); ++a)
    for (std::size_t b = 0; b < glyphs.size(); ++b)
      if (const int k = stbtt_GetGlyphKernAdvance(&font, glyphs[a], glyphs[b]); k != 0)
        kerning.push_back({a, b, k});

  Writer w;
  w.out = "RWGLYPHS";
  w.out.push_back(1);  // the format's version
  w.Signed(ascent);
  w.Signed(descent);
  w.Unsigned(glyphs.size());
  w.Unsigned(kerning.size());
  std::uint32_t previous = 0;
  int px = 0, py = 0;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    bool cubic = false;
    const auto contours = Contours(font, glyphs[i], cubic);
    if (cubic) {
      std::cerr << "make_glyphs: cubic outlines are not supported (a TrueType font has none)\n";
      return 1;
    }
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font, glyphs[i], &advance, &bearing);
    if (i > 0) w.Unsigned(code_points[i] - previous);
    previous = code_points[i];
    w.Unsigned(static_cast<std::uint64_t>(advance));
    w.Unsigned(contours.size());
    for (const auto& c : contours) {
      w.Unsigned(c.size());
      for (const Point& p : c) {
        w.Signed((static_cast<std::int64_t>(p.x - px) * 2) + (p.on ? 0 : 1));
        w.Signed(p.y - py);
        px = p.x;
        py = p.y;
      }
    }
  }
  // Pairs in order, each as the step from the pair before: the left entry's
  // step, then the right one's (from the previous right of the same left
  // entry, else from 0).
  std::size_t last_left = 0, last_right = 0;
  for (const Kern& k : kerning) {
    if (k.left != last_left) last_right = 0;
    w.Unsigned(k.left - last_left);
    w.Unsigned(k.right - last_right);
    w.Signed(k.value);
    last_left = k.left;
    last_right = k.right;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << w.out;
  if (!out.flush()) {
    std::cerr << "make_glyphs: cannot write '" << argv[2] << "'\n";
    return 1;
  }
  std::cout << argv[2] << ": " << glyphs.size() << " glyphs, " << kerning.size()
            << " kerning pairs, " << w.out.size() << " bytes\n";
  return 0;
}
