#pragma once
// The glyph file: the outlines, advances and kerning of the characters the
// game draws, made once from a TrueType font by tools/make_glyphs.cpp and
// shipped with the game (assets/fonts/), so that text comes out the same
// on every machine with no font code at run time.
//
// Format (numbers are LEB128 varints; "signed" ones zigzag-coded):
//   "RWGLYPHS", one byte version (1)
//   ascent, descent (signed, font units, y up; the line is ascent - descent)
//   entry count, kerning pair count
//   each entry: code point step (not for entry 0, the missing glyph; the
//     first step counts from 0, each step at least 1), advance, contour
//     count, and per contour its point count then its points, each as
//     signed (2 * dx + 1 if off the curve) and signed dy from the point
//     before (across contours and entries; the first from 0, 0)
//   each kerning pair, in order of (left, right): left entry step, right
//     entry step (from the previous right of the same left entry, else
//     from 0), signed adjustment in font units
// A contour starts on the curve and closes back to its start; between two
// off-curve points lies an on-curve one halfway, as in TrueType.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/outline_fill.h"

namespace rw {

struct GlyphPoint {
  std::int16_t x = 0, y = 0;  // font units, y up
  bool on_curve = true;
};

struct GlyphEntry {
  char32_t code_point = 0;  // 0 for the missing glyph
  int advance = 0;          // font units
  std::uint32_t first_contour = 0, contour_count = 0;
};

struct GlyphFont {
  int ascent = 0, descent = 0;              // font units, y up: descent <= 0 < ascent
  std::vector<GlyphEntry> entries;          // [0] the missing glyph, then by code point
  std::vector<std::uint32_t> contour_ends;  // one past each contour's last point
  std::vector<GlyphPoint> points;
  struct Kern {
    std::uint32_t left = 0, right = 0;
    int adjust = 0;  // font units
  };
  std::vector<Kern> kerning;  // by (left, right)

  // The entry drawn for a character: 0 (the missing glyph) when there is none.
  std::uint32_t Find(char32_t code_point) const;
  // The kerning between two entries in font units (0 when none).
  int Kerning(std::uint32_t left, std::uint32_t right) const;
  // Adds an entry's contours to `fill`: font units times `scale` pixels,
  // the glyph's origin (its pen position on the baseline) at `origin`.
  void Fill(std::uint32_t entry, OutlineFill::Point origin, float scale, OutlineFill& fill) const;
};

// The glyph file's contents, or why they are not a glyph file: "<reason>
// at byte N". Never reads outside `bytes`; sizes and coordinates are
// bounded, so a hostile file costs at most what it holds.
struct GlyphFileRead {
  std::optional<GlyphFont> font;
  std::string error;
};
GlyphFileRead ParseGlyphFile(std::string_view bytes);

}  // namespace rw
