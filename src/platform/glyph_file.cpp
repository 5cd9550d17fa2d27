/*
 * Turns the bytes of a glyph file into a GlyphFont, then looks up and draws from it.
 * ParseGlyphFile checks the header through one Reader and hands that on to ReadEntries, then to
 * ReadKerning, which checks its pairs against the entries already read. The Reader holds the
 * position and the first error, so a refused value ends the parse with one message. The readers
 * accept only ascending characters and pairs, the order that the binary searches in Find and
 * Kerning depend on. Fill walks the point ranges that ReadEntries recorded in contour_ends.
 */
#include "platform/glyph_file.h"

#include <algorithm>

namespace rw {
namespace {

// Far beyond any font's (an em is 1000 or 2048 units), inside int16.
constexpr std::int64_t kMaxUnits = 16384;
constexpr std::uint64_t kMaxEntries = 4096;
constexpr std::uint64_t kMaxContours = 1024;  // one glyph's

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool failed() const { return !error_.empty(); }
  std::size_t left() const { return bytes_.size() - pos_; }
  const std::string& error() const { return error_; }

  bool Fail(const std::string& why) {
    // A later failure keeps the first reason. The position makes the text non-empty whatever `why`
    // is, and failed() tests just that.
    if (error_.empty()) error_ = why + " at byte " + std::to_string(pos_);
    return false;
  }
  bool Literal(std::string_view text) {
    if (bytes_.substr(pos_, text.size()) != text) return Fail("not a glyph file");
    pos_ += text.size();
    return true;
  }
  bool Byte(std::uint8_t& out) {
    if (pos_ >= bytes_.size()) return Fail("the file ends early");
    out = static_cast<std::uint8_t>(bytes_[pos_++]);
    return true;
  }
  bool Unsigned(std::uint64_t& out) {
    out = 0;
    for (int shift = 0;; shift += 7) {
      std::uint8_t b = 0;
      if (!Byte(b)) return false;
      // Nine bytes have filled 63 bits, so the tenth may add just the top one. A continuation bit
      // makes b at least 128, so this also bounds the loop.
      if (shift == 63 && b > 1) return Fail("a number is too long");
      // The low seven bits come first: 0x96 0x01 gives 22 + (1 << 7) = 150.
      out |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) return true;
    }
  }
  bool Signed(std::int64_t& out) {
    std::uint64_t u = 0;
    if (!Unsigned(u)) return false;
    // 0, 1, 2, 3 become 0, -1, 1, -2. Halving before the negation keeps even the largest u within
    // int64.
    out = (u & 1) ? -static_cast<std::int64_t>(u >> 1) - 1 : static_cast<std::int64_t>(u >> 1);
    return true;
  }
  // An unsigned number of at most `max`; `what` names it in the message.
  bool Count(std::uint64_t& out, std::uint64_t max, const char* what) {
    if (!Unsigned(out)) return false;
    if (out > max) return Fail(std::string("too many ") + what);
    return true;
  }
  // A signed number within +-kMaxUnits.
  bool Units(std::int64_t& out, const char* what) {
    if (!Signed(out)) return false;
    if (out < -kMaxUnits || out > kMaxUnits) return Fail(std::string(what) + " out of range");
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  std::string error_;
};

bool ReadEntries(Reader& in, std::uint64_t count, GlyphFont& font) {
  std::int64_t x = 0, y = 0;
  char32_t code_point = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    GlyphEntry e;
    if (i > 0) {
      std::uint64_t step = 0;
      if (!in.Unsigned(step)) return false;
      // Compared by subtraction before adding, so a huge step cannot wrap char32_t. A zero step
      // would repeat a character and break the strict order.
      if (step == 0 || step > 0x10FFFF - code_point)
        return in.Fail("the characters are not in order or out of range");
      code_point += static_cast<char32_t>(step);
      e.code_point = code_point;
    }
    std::uint64_t advance = 0, contours = 0;
    if (!in.Count(advance, kMaxUnits, "units of advance") ||
        !in.Count(contours, kMaxContours, "contours"))
      return false;
    e.advance = static_cast<int>(advance);
    e.first_contour = static_cast<std::uint32_t>(font.contour_ends.size());
    e.contour_count = static_cast<std::uint32_t>(contours);
    for (std::uint64_t c = 0; c < contours; ++c) {
      std::uint64_t n = 0;
      // Every point takes two bytes at least: a count above that is a lie.
      if (!in.Count(n, in.left() / 2, "points")) return false;
      if (n == 0) return in.Fail("an empty contour");
      for (std::uint64_t p = 0; p < n; ++p) {
        std::int64_t dx = 0, dy = 0;
        if (!in.Signed(dx) || !in.Signed(dy)) return false;
        const bool off = (dx & 1) != 0;
        if (p == 0 && off) return in.Fail("a contour starts off the curve");
        // A step longer than the whole range is wrong already (and must
        // not overflow the sum).
        if (dx < -4 * kMaxUnits - 1 || dx > 4 * kMaxUnits + 1 || dy < -2 * kMaxUnits ||
            dy > 2 * kMaxUnits)
          return in.Fail("a point out of range");
        // The flag comes off before the halving, since division truncates toward zero: an
        // off-curve -5 is (-5 - 1) / 2 = -3, where -5 / 2 would give -2.
        x += (dx - (off ? 1 : 0)) / 2;
        y += dy;
        if (x < -kMaxUnits || x > kMaxUnits || y < -kMaxUnits || y > kMaxUnits)
          return in.Fail("a point out of range");
        font.points.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), !off});
      }
      // Ends are running totals over the whole font: contours of 4 and 3 points store 4 and 7.
      font.contour_ends.push_back(static_cast<std::uint32_t>(font.points.size()));
    }
    font.entries.push_back(e);
  }
  return true;
}

bool ReadKerning(Reader& in, std::uint64_t count, GlyphFont& font) {
  const auto entries = static_cast<std::uint64_t>(font.entries.size());
  std::uint64_t left = 0, right = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint64_t left_step = 0, right_step = 0;
    std::int64_t adjust = 0;
    if (!in.Unsigned(left_step) || !in.Unsigned(right_step) || !in.Units(adjust, "a kerning"))
      return false;
    // Each step is bounded before the sums below, so both terms stay under kMaxEntries and nothing
    // wraps.
    if (left_step >= entries || right_step >= entries)
      return in.Fail("a kerning pair names a glyph that is not there");
    const std::uint64_t next_left = left + left_step;
    // right starts again from 0 when left moves on: steps (2, 5), (0, 4), (2, 1) give the pairs
    // (2, 5), (2, 9), (4, 1).
    const std::uint64_t next_right = left_step > 0 ? right_step : right + right_step;
    if (next_left >= entries || next_right >= entries)
      return in.Fail("a kerning pair names a glyph that is not there");
    if (i > 0 && left_step == 0 && right_step == 0)
      return in.Fail("the kerning pairs are not in order");
    left = next_left;
    right = next_right;
    font.kerning.push_back({static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(right),
                            static_cast<int>(adjust)});
  }
  return true;
}

}  // namespace

std::uint32_t GlyphFont::Find(char32_t code_point) const {
  // The search starts at begin() + 1, which needs an entry to step over; 0 marks entry 0 and is
  // not searched for.
  if (code_point == 0 || entries.size() < 2) return 0;
  const auto it =
      std::lower_bound(entries.begin() + 1, entries.end(), code_point,
                       [](const GlyphEntry& e, char32_t c) { return e.code_point < c; });
  return it != entries.end() && it->code_point == code_point
             ? static_cast<std::uint32_t>(it - entries.begin())
             : 0;
}

int GlyphFont::Kerning(std::uint32_t left, std::uint32_t right) const {
  const auto it = std::lower_bound(kerning.begin(), kerning.end(), Kern{left, right, 0},
                                   [](const Kern& a, const Kern& b) {
                                     return a.left != b.left ? a.left < b.left : a.right < b.right;
                                   });
  return it != kerning.end() && it->left == left && it->right == right ? it->adjust : 0;
}

// Draws each contour in one pass, holding back an off-curve point as control until the next point
// shows where its curve ends. An entry past the last draws nothing.
void GlyphFont::Fill(std::uint32_t entry, OutlineFill::Point origin, float scale,
                     OutlineFill& fill) const {
  if (entry >= entries.size()) return;
  const GlyphEntry& e = entries[entry];
  auto at = [&](const GlyphPoint& p) {
    return OutlineFill::Point{origin.x + static_cast<float>(p.x) * scale,
                              origin.y - static_cast<float>(p.y) * scale};
  };
  auto mid = [](OutlineFill::Point a, OutlineFill::Point b) {
    return OutlineFill::Point{(a.x + b.x) / 2, (a.y + b.y) / 2};
  };
  std::uint32_t begin = e.first_contour == 0 ? 0 : contour_ends[e.first_contour - 1];
  for (std::uint32_t c = e.first_contour; c < e.first_contour + e.contour_count; ++c) {
    const std::uint32_t end = contour_ends[c];
    // ReadEntries refuses empty contours and ones that start off the curve, so in a parsed font
    // this point exists and can be drawn from.
    const OutlineFill::Point start = at(points[begin]);  // on the curve
    OutlineFill::Point pen = start, control{};
    bool curving = false;
    // i runs up to end, one past the contour's points; that index stands for start and is not
    // looked up in points, where it may lie outside.
    for (std::uint32_t i = begin + 1; i <= end; ++i) {
      // The last step closes the contour back at its start.
      const bool on = i == end || points[i].on_curve;
      const OutlineFill::Point p = i == end ? start : at(points[i]);
      if (on) {
        if (curving)
          fill.Quad(pen, control, p);
        else
          fill.Line(pen, p);
        pen = p;
        curving = false;
      } else if (curving) {
        // Two off-curve points in a row: controls (0, 8) and (8, 8) end the first curve at (4, 8),
        // and the second waits as the new control.
        const OutlineFill::Point halfway = mid(control, p);
        fill.Quad(pen, control, halfway);
        pen = halfway;
        control = p;
      } else {
        control = p;
        curving = true;
      }
    }
    begin = end;
  }
}

GlyphFileRead ParseGlyphFile(std::string_view bytes) {
  Reader in(bytes);
  GlyphFont font;
  std::uint8_t version = 0;
  std::int64_t ascent = 0, descent = 0;
  std::uint64_t entries = 0, pairs = 0;
  // Each step runs only if those before it held, and a bare test is paired with Fail so that its
  // refusal leaves an error too.
  if (in.Literal("RWGLYPHS") && in.Byte(version) &&
      (version == 1 || in.Fail("version " + std::to_string(version) + " is not known")) &&
      in.Units(ascent, "the ascent") && in.Units(descent, "the descent") &&
      ((ascent > 0 && descent <= 0) || in.Fail("the ascent or descent has the wrong sign")) &&
      in.Count(entries, kMaxEntries, "glyphs") && (entries > 0 || in.Fail("no missing glyph")) &&
      // A pair takes three bytes at least.
      in.Count(pairs, in.left() / 3, "kerning pairs")) {
    font.ascent = static_cast<int>(ascent);
    font.descent = static_cast<int>(descent);
    if (ReadEntries(in, entries, font) && ReadKerning(in, pairs, font) && in.left() > 0)
      in.Fail("bytes after the end");
  }
  // The Reader's error alone decides, so the results above need not be kept; a partly filled font
  // is dropped.
  if (in.failed()) return {std::nullopt, in.error()};
  return {std::move(font), ""};
}

}  // namespace rw
