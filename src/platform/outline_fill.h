#pragma once
// Anti-aliased filling of outlines made of lines and quadratic curves (a
// glyph's): each pixel gets the area of it the outline covers, exactly for
// lines, curves being cut into lines within 1/32 of a pixel. Edges add
// their signed areas, so a part covered twice (two glyphs that touch) is
// covered once, and a contour wound the other way cuts a hole.

#include <cstddef>
#include <vector>

namespace rw {

class OutlineFill {
 public:
  struct Point {
    float x = 0, y = 0;  // pixels, y down; (0, 0) is the top-left pixel's corner
  };

  // A picture of width x height pixels (each at least 0), empty at first.
  OutlineFill(int width, int height);

  // Edges of closed contours, in any order; parts outside the picture are
  // cut off (what lies left of it still covers the pixels to its right).
  void Line(Point from, Point to);
  void Quad(Point from, Point control, Point to);

  // The coverage of each pixel, 0..1, row by row.
  std::vector<float> Coverage() const;

 private:
  void Row(int row, float x_from, float x_to, float height);

  int width_, height_;
  std::size_t stride_;        // width + 2: a row's edge terms reach past its last pixel
  std::vector<float> terms_;  // per pixel, the change of coverage from the pixel before
};

}  // namespace rw
