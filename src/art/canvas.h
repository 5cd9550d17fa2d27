#pragma once
// A small painter for the game's generated art: shapes given as signed
// distance functions (design units, negative inside) are filled with
// anti-aliased edges, soft shadows and gradients onto a premultiplied float
// canvas, and text images are placed on it. A canvas has a scale, texels a
// unit: the same recipe paints the 1x image and its sharper 2x and 3x
// variants. Everything is plain float arithmetic in a fixed order, so the
// same build paints the same bytes every time.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/texture.h"
#include "platform/text.h"

namespace art {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;  // straight colour, 0..1
};
// 0xRRGGBB with an opacity.
Rgba Hex(std::uint32_t rgb, float a = 1);
Rgba Mix(Rgba a, Rgba b, float t);
Rgba WithAlpha(Rgba c, float a);

// Signed distance in units from a point to a shape's edge, negative inside.
using Sdf = std::function<float(float x, float y)>;
// The colour of a shape at a point.
using Paint = std::function<Rgba(float x, float y)>;

Sdf RoundRect(float x, float y, float w, float h, float radius);
Sdf Circle(float cx, float cy, float r);
Sdf Ellipse(float cx, float cy, float rx, float ry);
Sdf Ring(float cx, float cy, float r, float half_width);
Sdf Segment(float ax, float ay, float bx, float by, float half_width);
Sdf Polygon(std::vector<float> xy);  // x0, y0, x1, y1, ... closed implicitly
// Everything below the curve y = top(x) (a height field, y down).
Sdf Below(std::function<float(float x)> top);
Sdf Star(float cx, float cy, float outer, float inner, int points);
Sdf Union(Sdf a, Sdf b);
Sdf Intersect(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);
Sdf Shift(Sdf s, float dx, float dy);

Paint Solid(Rgba c);
Paint VGradient(float y0, Rgba c0, float y1, Rgba c1);

// Where a text image's visible pixels are: columns left..right (exclusive)
// and the rows from the capital letters' top to the baseline, so texts of
// one style line up whatever their letters.
struct TextImage {
  rw::Image image;
  float pixel_height = 0;  // the style's
  int left = 0, right = 0;
  int cap_top = 0, baseline = 0;
  float Width() const { return static_cast<float>(right - left); }
};
TextImage MakeText(std::string_view text, const rw::TextStyle& style);
// The largest text of at most max_height pixels that fits in max_width.
TextImage FitText(std::string_view text, rw::TextStyle style, float max_width);

class Canvas {
 public:
  // width x height design units at `scale` texels a unit.
  Canvas(int width, int height, float scale = 1);
  // In texels.
  int width() const { return width_; }
  int height() const { return height_; }
  float scale() const { return scale_; }
  // In design units.
  float design_width() const { return static_cast<float>(width_) / scale_; }
  float design_height() const { return static_cast<float>(height_) / scale_; }

  void Fill(const Sdf& shape, const Paint& paint);
  void Fill(const Sdf& shape, Rgba colour) { Fill(shape, Solid(colour)); }
  // The shape's shadow: its edge blurred over `blur` units.
  void Shadow(const Sdf& shape, Rgba colour, float blur);
  // An image drawn texel for texel with its top-left corner at texel (x, y).
  void Draw(const rw::Image& image, int x, int y, float opacity = 1);
  // The same image's shape in one colour (text shadows).
  void DrawTinted(const rw::Image& image, int x, int y, Rgba colour);
  // The largest text of at most style.pixel_height units that fits in
  // max_width units (FitText at one texel a unit), rendered at this
  // canvas's scale.
  TextImage Text(std::string_view text, const rw::TextStyle& style, float max_width) const;
  // A text centred on (cx, cy) units: its width centred on cx, its capital
  // height centred on cy; with an optional shadow offset (dx, dy) units.
  void DrawText(const TextImage& text, float cx, float cy);
  void DrawTextShadow(const TextImage& text, float cx, float cy, Rgba colour, int dx, int dy);
  // Another canvas drawn at texel (x, y).
  void Draw(const Canvas& other, int x, int y);

  rw::Image ToImage() const;

 private:
  void Blend(int x, int y, Rgba c, float coverage);
  // Calls texel(x, y) for the texels whose centre may lie within `reach`
  // units outside the shape; blocks of texels farther out are skipped.
  template <typename Texel>
  void Near(const Sdf& shape, float reach, Texel texel);
  int width_, height_;
  float scale_;
  std::vector<float> px_;  // premultiplied r, g, b, a
};

}  // namespace art
