/*
 * Paints in software: a shape is a signed distance function in pixels, negative inside, a paint
 * gives the colour at a point, and Fill asks both at pixel centres to blend anti-aliased layers.
 * The canvas holds floats with colour already multiplied by alpha, so layers add up without
 * rounding to bytes, and ToImage divides the alpha out again. Text takes another path: MakeText
 * measures the ink of a rendered string, and the text calls centre by those measures instead of
 * the image's box.
 */
#include "art_canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace art {
namespace {

float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f));
}

// Reads the fourth byte of a pixel as 0 to 1. Nothing is checked, so x and y must lie inside the
// image.
float Alpha(const rw::Image& image, int x, int y) {
  return image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                     static_cast<std::size_t>(x)) *
                        4 +
                    3] /
         255.0f;
}

}  // namespace

Rgba Hex(std::uint32_t rgb, float a) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
          static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
          a};
}

Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Rgba WithAlpha(Rgba c, float a) {
  c.a = a;
  return c;
}

Sdf RoundRect(float x, float y, float w, float h, float radius) {
  const float hw = w / 2, hh = h / 2, cx = x + hw, cy = y + hh;
  // The radius is cut to half the shorter side: w 10, h 4 and radius 5 give r 2, a capsule.
  const float r = std::min({radius, hw, hh});
  return [=](float px, float py) {
    // Symmetry folds the point into one quarter, and q is its offset from the centre of that
    // corner's arc. Outside, the positive parts give the distance; inside, the larger negative one
    // does. For a 10 by 4 box at 0, 0 without radius, the point 12, 2 has q 2, -2 and distance 2.
    const float qx = std::abs(px - cx) - (hw - r), qy = std::abs(py - cy) - (hh - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
  };
}

Sdf Circle(float cx, float cy, float r) {
  return [=](float px, float py) { return std::hypot(px - cx, py - cy) - r; };
}

// Both radii divide, so neither may be zero.
Sdf Ellipse(float cx, float cy, float rx, float ry) {
  // Scaled circle distance: exact enough for anti-aliasing at these sizes.
  const float m = std::min(rx, ry);
  return
      [=](float px, float py) { return (std::hypot((px - cx) / rx, (py - cy) / ry) - 1.0f) * m; };
}

Sdf Ring(float cx, float cy, float r, float half_width) {
  return
      [=](float px, float py) { return std::abs(std::hypot(px - cx, py - cy) - r) - half_width; };
}

Sdf Segment(float ax, float ay, float bx, float by, float half_width) {
  return [=](float px, float py) {
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    // Position of the nearest point along the segment; holding it to 0..1 gives round ends. Equal
    // end points would divide by zero, so they count as a single point and draw a circle.
    const float t = len2 > 0 ? Clamp01(((px - ax) * dx + (py - ay) * dy) / len2) : 0.0f;
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy)) - half_width;
  };
}

// Takes x, y pairs and closes the outline itself, as j starts at the last corner. The distance is
// to the nearest edge, and the sign comes from the crossing test. An empty list leaves best at
// 1e30, so points lie far outside.
Sdf Polygon(std::vector<float> xy) {
  return [p = std::move(xy)](float px, float py) {
    const std::size_t n = p.size() / 2;
    float best = 1e30f;
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      const float xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
      const float ex = xj - xi, ey = yj - yi;
      const float len2 = ex * ex + ey * ey;
      const float t = len2 > 0 ? Clamp01(((px - xi) * ex + (py - yi) * ey) / len2) : 0.0f;
      const float dx = px - (xi + t * ex), dy = py - (yi + t * ey);
      best = std::min(best, dx * dx + dy * dy);
      // Counts the edges to the right of the point at its height; an odd count means inside. The
      // first test passes only when the edge's ends lie on different sides of py, so yj - yi is
      // not zero in the division.
      if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
    }
    const float d = std::sqrt(best);
    return inside ? -d : d;
  };
}

Sdf Below(std::function<float(float x)> top) {
  return [top = std::move(top)](float px, float py) {
    // Distance along the normal of the curve's local slope.
    const float y0 = top(px);
    // The samples are one unit apart, so their difference is the slope itself. A slope of 0.75
    // turns a vertical gap of 5 into 5 / 1.25 = 4. With y growing downwards, points under the
    // curve come out negative.
    const float slope = (top(px + 0.5f) - top(px - 0.5f));
    return (y0 - py) / std::sqrt(1 + slope * slope);
  };
}

Sdf Star(float cx, float cy, float outer, float inner, int points) {
  std::vector<float> xy;
  for (int i = 0; i < 2 * points; ++i) {
    // Starting a quarter turn back puts the first outer corner at the top; 5 points give 10
    // corners, 36 degrees apart.
    const float angle =
        static_cast<float>(i) * std::numbers::pi_v<float> / static_cast<float>(points) -
        std::numbers::pi_v<float> / 2;
    const float r = i % 2 == 0 ? outer : inner;
    xy.push_back(cx + r * std::cos(angle));
    xy.push_back(cy + r * std::sin(angle));
  }
  return Polygon(std::move(xy));
}

Sdf Union(Sdf a, Sdf b) {
  return
      [a = std::move(a), b = std::move(b)](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
Sdf Intersect(Sdf a, Sdf b) {
  return
      [a = std::move(a), b = std::move(b)](float x, float y) { return std::max(a(x, y), b(x, y)); };
}
// Negating b swaps its inside and outside, so this keeps the part of a that b does not cover.
Sdf Subtract(Sdf a, Sdf b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) {
    return std::max(a(x, y), -b(x, y));
  };
}
// Moving the question back by dx, dy moves the shape forward: a positive dx shifts it right, a
// positive dy down.
Sdf Shift(Sdf s, float dx, float dy) {
  return [s = std::move(s), dx, dy](float x, float y) { return s(x - dx, y - dy); };
}

Paint Solid(Rgba c) {
  return [c](float, float) { return c; };
}

// The colour stays at c0 before y0 and at c1 past y1. The two heights must differ, as their
// difference divides.
Paint VGradient(float y0, Rgba c0, float y1, Rgba c1) {
  return [=](float, float y) { return Mix(c0, c1, Clamp01((y - y0) / (y1 - y0))); };
}

TextImage MakeText(std::string_view text, const rw::TextStyle& style) {
  TextImage t;
  t.image = rw::RenderText(text, style);
  const rw::Image& img = t.image;
  // Starts with the bounds crossed, so the first visible pixel sets both. Text without ink leaves
  // them crossed and gets zero width below.
  t.left = img.width;
  t.right = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (Alpha(img, x, y) > 0) {
        t.left = std::min(t.left, x);
        t.right = std::max(t.right, x + 1);
      }
  if (t.right <= t.left) t.left = t.right = 0;
  // Capital height from a reference line of the same style (same image height).
  static const char* kReference = "HIE";
  // Measuring fixed capitals gives texts of one style the same cap_top and baseline, whichever
  // letters they hold, so labels with and without descenders line up.
  const rw::Image ref = rw::RenderText(kReference, style);
  t.cap_top = ref.height;
  t.baseline = 0;
  for (int y = 0; y < ref.height; ++y)
    for (int x = 0; x < ref.width; ++x)
      if (Alpha(ref, x, y) > 0.5f) {
        t.cap_top = std::min(t.cap_top, y);
        t.baseline = std::max(t.baseline, y + 1);
      }
  return t;
}

TextImage FitText(std::string_view text, rw::TextStyle style, float max_width) {
  TextImage t = MakeText(text, style);
  // Renders again one pixel smaller until the text fits. It gives up at a height of 6, so the
  // result can still be wider than max_width.
  while (t.Width() > max_width && style.pixel_height > 6) {
    style.pixel_height -= 1;
    t = MakeText(text, style);
  }
  return t;
}

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      px_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0.0f) {}

// Source-over blending on premultiplied colour. Callers must keep x and y inside the canvas, since
// the index is not checked.
void Canvas::Blend(int x, int y, Rgba c, float coverage) {
  const float a = Clamp01(c.a * coverage);
  if (a <= 0) return;
  float* p = &px_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)) *
                  4];
  const float keep = 1 - a;
  p[0] = c.r * a + p[0] * keep;
  p[1] = c.g * a + p[1] * keep;
  p[2] = c.b * a + p[2] * keep;
  p[3] = a + p[3] * keep;
}

void Canvas::Fill(const Sdf& shape, const Paint& paint) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
      // An edge through the pixel centre gives half coverage, half a pixel further in gives full
      // and half a pixel out gives none; a distance of 0.2 gives 0.3.
      const float coverage = Clamp01(0.5f - shape(cx, cy));
      if (coverage > 0) Blend(x, y, paint(cx, cy), coverage);
    }
}

void Canvas::Shadow(const Sdf& shape, Rgba colour, float blur) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const float d = shape(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      // The fade runs from blur inside the edge to blur outside it, smoothed at both ends, with
      // half strength on the edge. The blur must be above zero because it divides.
      const float t = Clamp01(0.5f - d / (2 * blur));
      if (t > 0) Blend(x, y, colour, t * t * (3 - 2 * t));
    }
}

void Canvas::Draw(const rw::Image& image, int x, int y, float opacity) {
  for (int iy = 0; iy < image.height; ++iy)
    for (int ix = 0; ix < image.width; ++ix) {
      const int tx = x + ix, ty = y + iy;
      // Images may hang over the canvas; the parts outside are dropped here because Blend would
      // index past the buffer.
      if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
      const std::uint8_t* s =
          &image.rgba[(static_cast<std::size_t>(iy) * static_cast<std::size_t>(image.width) +
                       static_cast<std::size_t>(ix)) *
                      4];
      if (s[3] == 0) continue;
      Blend(tx, ty, {s[0] / 255.0f, s[1] / 255.0f, s[2] / 255.0f, s[3] / 255.0f}, opacity);
    }
}

void Canvas::DrawTinted(const rw::Image& image, int x, int y, Rgba colour) {
  for (int iy = 0; iy < image.height; ++iy)
    for (int ix = 0; ix < image.width; ++ix) {
      const int tx = x + ix, ty = y + iy;
      if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
      const float a = Alpha(image, ix, iy);
      if (a > 0) Blend(tx, ty, colour, a);
    }
}

namespace {
// Centres the ink, not the image: with ink from 3 to 13 and cx 50, the image goes to 50 - 8 = 42
// and the ink spans 45 to 55.
int TextX(const TextImage& t, float cx) {
  return static_cast<int>(std::lround(cx - static_cast<float>(t.left + t.right) / 2));
}
int TextY(const TextImage& t, float cy) {
  return static_cast<int>(std::lround(cy - static_cast<float>(t.cap_top + t.baseline) / 2));
}
}  // namespace

void Canvas::DrawText(const TextImage& text, float cx, float cy) {
  Draw(text.image, TextX(text, cx), TextY(text, cy));
}

void Canvas::DrawTextShadow(const TextImage& text, float cx, float cy, Rgba colour, int dx,
                            int dy) {
  DrawTinted(text.image, TextX(text, cx) + dx, TextY(text, cy) + dy, colour);
}

void Canvas::Draw(const Canvas& other, int x, int y) {
  Draw(other.ToImage(), x, y);
}

rw::Image Canvas::ToImage() const {
  rw::Image image;
  image.width = width_;
  image.height = height_;
  image.rgba.assign(px_.size(), 0);
  for (std::size_t i = 0; i < px_.size(); i += 4) {
    const float a = px_[i + 3];
    // Alpha that rounds to 0 is skipped before the divisions below, which also keeps them from
    // dividing by zero.
    const std::uint8_t alpha = ToByte(a);
    if (alpha == 0) continue;  // fully transparent pixels stay 0, 0, 0, 0
    // Undoes the premultiplying: a stored 0.25 at alpha 0.5 is the colour 0.5, written as 128.
    image.rgba[i] = ToByte(px_[i] / a);
    image.rgba[i + 1] = ToByte(px_[i + 1] / a);
    image.rgba[i + 2] = ToByte(px_[i + 2] / a);
    image.rgba[i + 3] = alpha;
  }
  return image;
}

}  // namespace art
