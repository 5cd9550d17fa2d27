#include "art/canvas.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>
#include <utility>

namespace art {
namespace {

float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// lround of the clamped value times 255, without the library call that
// was most of a dense image's conversion (four a texel): for a float in
// 0..255 the double sum with 0.5 is exact (or, below 2^-29, rounds to 0.5
// itself), so truncating it rounds halves up as lround does. Not a number
// gives 0, as lround's out-of-range value did.
std::uint8_t ToByte(float v) {
  const float x = Clamp01(v) * 255.0f;
  if (!(x > 0)) return 0;
  return static_cast<std::uint8_t>(static_cast<int>(static_cast<double>(x) + 0.5));
}

// Does no range check: x and y must lie inside the image.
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

// Does not clamp t: values outside 0 to 1 run past the two colours, which is why VGradient clamps
// first.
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
  // Capped at half the shorter side, so a larger radius gives fully rounded ends.
  const float r = std::min({radius, hw, hh});
  return [=](float px, float py) {
    // qx and qy measure from an inner box shrunk by r. With a 20 by 10 box at 0, 0 and r = 2, the
    // point 23, 5 gives qx = 5 and qy = -3, so the distance is 5 + 0 - 2 = 3.
    const float qx = std::abs(px - cx) - (hw - r), qy = std::abs(py - cy) - (hh - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
  };
}

Sdf Circle(float cx, float cy, float r) {
  return [=](float px, float py) { return std::hypot(px - cx, py - cy) - r; };
}

Sdf Ellipse(float cx, float cy, float rx, float ry) {
  // Scaled circle distance: exact enough for anti-aliasing at these sizes.
  const float m = std::min(rx, ry);
  // Exact on the outline but too short off the longer axis: with radii 20 and 10, a point 30 from
  // the centre along x gives (1.5 - 1) * 10 = 5, not 10. Both radii must be above zero.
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
    // Clamping t to the ends gives round caps; a segment of no length becomes a dot instead of
    // dividing by zero.
    const float t = len2 > 0 ? Clamp01(((px - ax) * dx + (py - ay) * dy) / len2) : 0.0f;
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy)) - half_width;
  };
}

// Takes x, y pairs and closes the outline from the last point to the first. An empty list gives a
// huge positive distance, so nothing is painted.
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
      // Even-odd test: each edge crossed by a ray towards larger x flips inside. The first
      // condition also rules out level edges, so yj - yi is never zero in the division.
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
    // Slope over one unit around px. On a slope of 1, a vertical gap of 10 becomes 10 / sqrt(2),
    // about 7.07; y grows downwards, so points under the curve come out negative.
    const float slope = (top(px + 0.5f) - top(px - 0.5f));
    return (y0 - py) / std::sqrt(1 + slope * slope);
  };
}

Sdf Star(float cx, float cy, float outer, float inner, int points) {
  std::vector<float> xy;
  for (int i = 0; i < 2 * points; ++i) {
    // Starts at minus a quarter turn, which points up as y grows downwards. Five points give ten
    // corners 36 degrees apart, outer and inner in turn.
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
Sdf Subtract(Sdf a, Sdf b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) {
    // Negating b swaps its inside and outside, so this is the part of a that lies outside b.
    return std::max(a(x, y), -b(x, y));
  };
}
Sdf Shift(Sdf s, float dx, float dy) {
  // Moves the shape by looking the point up at the opposite offset.
  return [s = std::move(s), dx, dy](float x, float y) { return s(x - dx, y - dy); };
}

Paint Solid(Rgba c) {
  return [c](float, float) { return c; };
}

Paint VGradient(float y0, Rgba c0, float y1, Rgba c1) {
  // The colours stay flat beyond y0 and y1, which must differ because their difference is the
  // divisor.
  return [=](float, float y) { return Mix(c0, c1, Clamp01((y - y0) / (y1 - y0))); };
}

namespace {

// The text's image and its visible columns, without the capital rows.
TextImage InkOf(std::string_view text, const rw::TextStyle& style) {
  TextImage t;
  t.pixel_height = style.pixel_height;
  t.image = rw::RenderText(text, style);
  const rw::Image& img = t.image;
  // Starts with the bounds crossed, so the first visible pixel sets both. Right is one past the
  // last visible column; blank text ends with both at 0.
  t.left = img.width;
  t.right = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (Alpha(img, x, y) > 0) {
        t.left = std::min(t.left, x);
        t.right = std::max(t.right, x + 1);
      }
  if (t.right <= t.left) t.left = t.right = 0;
  return t;
}

}  // namespace

TextImage MakeText(std::string_view text, const rw::TextStyle& style) {
  TextImage t = InkOf(text, style);
  // Capital height from a reference line of the same style (same image
  // height), made once a style: the digits and titles share theirs.
  using Key = std::tuple<float, int, int, float, float>;
  static std::map<Key, std::pair<int, int>> rows;
  // Holds the sizes and the two alphas, which can change which reference pixels pass the 0.5 test
  // below; the hues cannot.
  const Key key{style.pixel_height, style.outline_px, style.padding, style.color.a,
                style.outline.a};
  auto it = rows.find(key);
  if (it == rows.end()) {
    static const char* kReference = "HIE";
    const rw::Image ref = rw::RenderText(kReference, style);
    int cap_top = ref.height, baseline = 0;
    for (int y = 0; y < ref.height; ++y)
      for (int x = 0; x < ref.width; ++x)
        if (Alpha(ref, x, y) > 0.5f) {
          cap_top = std::min(cap_top, y);
          baseline = std::max(baseline, y + 1);
        }
    it = rows.emplace(key, std::pair{cap_top, baseline}).first;
  }
  t.cap_top = it->second.first;
  t.baseline = it->second.second;
  return t;
}

// Tries sizes with InkOf alone and leaves the capital rows to MakeText at the end, so no reference
// line is made for rejected sizes. Text still too wide at height 6 is returned as it is.
TextImage FitText(std::string_view text, rw::TextStyle style, float max_width) {
  TextImage t = InkOf(text, style);
  while (t.Width() > max_width && style.pixel_height > 6) {
    // A text's width grows with its height, plus the outline's and the
    // padding's: scaling the height by max_width / width lands above the
    // largest height that fits, and the steps down go on from there.
    const float guess = std::floor(style.pixel_height * max_width / t.Width()) + 1;
    // At height 40 and width 200 with room for 100, the guess is 20 + 1 = 21. Taking at least one
    // off each time makes sure that the loop ends.
    style.pixel_height = std::max(6.0f, std::min(style.pixel_height - 1, guess));
    t = InkOf(text, style);
  }
  return MakeText(text, style);
}

Canvas::Canvas(int width, int height, float scale)
    : width_(static_cast<int>(std::lround(static_cast<float>(width) * scale))),
      height_(static_cast<int>(std::lround(static_cast<float>(height) * scale))),
      scale_(scale),
      px_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0.0f) {}

// Inlined where it is called: once a texel of every shape, its call was
// a fifth of a dense image's painting.
[[gnu::always_inline]] inline void Canvas::Blend(int x, int y, Rgba c, float coverage) {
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

// Calls texel with the texel's position and its centre in units. A block that is kept can still
// hold texels out of reach, so the callback has to drop those itself.
template <typename Texel>
void Canvas::Near(const Sdf& shape, float reach, Texel texel) {
  // A shape's distance changes by at most about a unit a unit, so a block
  // whose centre lies farther out than its half diagonal (with room to
  // spare for the shapes that only estimate their distance) has no texel
  // within reach. Most of a canvas is far from most of its shapes: this
  // keeps the dense variants quick to paint.
  constexpr int kBlock = 8;
  // At scale 2 and reach 0.25 this is 0.25 + 11.3 / 2, about 5.9 units.
  const float skip = reach + 2 * (kBlock * 0.7072f) / scale_;
  for (int by = 0; by < height_; by += kBlock)
    for (int bx = 0; bx < width_; bx += kBlock) {
      const int ex = std::min(bx + kBlock, width_), ey = std::min(by + kBlock, height_);
      const float mx = static_cast<float>(bx + ex) / 2, my = static_cast<float>(by + ey) / 2;
      if (shape(mx / scale_, my / scale_) > skip) continue;
      for (int y = by; y < ey; ++y)
        for (int x = bx; x < ex; ++x)
          texel(x, y, (static_cast<float>(x) + 0.5f) / scale_,
                (static_cast<float>(y) + 0.5f) / scale_);
    }
}

void Canvas::Fill(const Sdf& shape, const Paint& paint) {
  Near(shape, 0.5f / scale_, [&](int x, int y, float ux, float uy) {
    // The scale turns the distance into texels, so the soft edge is one texel wide at every scale:
    // 0.5 on the outline, 0.25 a quarter texel outside, 0 from half a texel on.
    const float coverage = Clamp01(0.5f - shape(ux, uy) * scale_);
    if (coverage > 0) Blend(x, y, paint(ux, uy), coverage);
  });
}

void Canvas::Shadow(const Sdf& shape, Rgba colour, float blur) {
  Near(shape, blur, [&](int x, int y, float ux, float uy) {
    // Falls from 1 at blur inside the outline to 0 at blur outside, then is smoothed: half a blur
    // outside, t = 0.25 gives 0.156. Blur must be above zero. The inside is coloured too, so a
    // shadow goes down before its shape.
    const float t = Clamp01(0.5f - shape(ux, uy) / (2 * blur));
    if (t > 0) Blend(x, y, colour, t * t * (3 - 2 * t));
  });
}

void Canvas::Draw(const rw::Image& image, int x, int y, float opacity) {
  for (int iy = 0; iy < image.height; ++iy)
    for (int ix = 0; ix < image.width; ++ix) {
      const int tx = x + ix, ty = y + iy;
      // Images may hang over any edge; only the part on the canvas is drawn.
      if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
      const std::uint8_t* s =
          &image.rgba[(static_cast<std::size_t>(iy) * static_cast<std::size_t>(image.width) +
                       static_cast<std::size_t>(ix)) *
                      4];
      if (s[3] == 0) continue;
      Blend(tx, ty, {s[0] / 255.0f, s[1] / 255.0f, s[2] / 255.0f, s[3] / 255.0f}, opacity);
    }
}

// Uses only the image's alpha as coverage, so an outline takes the same colour as the letters.
void Canvas::DrawTinted(const rw::Image& image, int x, int y, Rgba colour) {
  for (int iy = 0; iy < image.height; ++iy)
    for (int ix = 0; ix < image.width; ++ix) {
      const int tx = x + ix, ty = y + iy;
      if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
      const float a = Alpha(image, ix, iy);
      if (a > 0) Blend(tx, ty, colour, a);
    }
}

TextImage Canvas::Text(std::string_view text, const rw::TextStyle& style, float max_width) const {
  // Fitted at one texel a unit, so that every scale picks the same size.
  TextImage fit = FitText(text, style, max_width);
  if (scale_ == 1) return fit;
  rw::TextStyle dense = style;
  // A fit of 30 at scale 2 is rendered anew at 60, which keeps the letters sharper than enlarging
  // the image would.
  dense.pixel_height = fit.pixel_height * scale_;
  dense.outline_px = static_cast<int>(std::lround(static_cast<float>(style.outline_px) * scale_));
  dense.padding = static_cast<int>(std::lround(static_cast<float>(style.padding) * scale_));
  return MakeText(text, dense);
}

namespace {
int TextX(const TextImage& t, float cx) {
  // Centres the visible columns, not the image: with ink from 4 to 24 and cx = 100, the image
  // starts at 86.
  return static_cast<int>(std::lround(cx - static_cast<float>(t.left + t.right) / 2));
}
int TextY(const TextImage& t, float cy) {
  // Centres on the capital rows, so letters that hang below the baseline do not push a line up.
  return static_cast<int>(std::lround(cy - static_cast<float>(t.cap_top + t.baseline) / 2));
}
int Texels(int units, float scale) {
  return static_cast<int>(std::lround(static_cast<float>(units) * scale));
}
}  // namespace

// Copies the text texel for texel, so it should come from Text on a canvas of the same scale.
void Canvas::DrawText(const TextImage& text, float cx, float cy) {
  Draw(text.image, TextX(text, cx * scale_), TextY(text, cy * scale_));
}

void Canvas::DrawTextShadow(const TextImage& text, float cx, float cy, Rgba colour, int dx,
                            int dy) {
  // The offset is rounded apart from the position, so the shadow keeps the same distance from its
  // text wherever that lands.
  DrawTinted(text.image, TextX(text, cx * scale_) + Texels(dx, scale_),
             TextY(text, cy * scale_) + Texels(dy, scale_), colour);
}

void Canvas::Draw(const Canvas& other, int x, int y) {
  // Places the other canvas texel for texel, without adjusting for a different scale.
  Draw(other.ToImage(), x, y);
}

rw::Image Canvas::ToImage() const {
  rw::Image image;
  image.width = width_;
  image.height = height_;
  image.rgba.assign(px_.size(), 0);
  for (std::size_t i = 0; i < px_.size(); i += 4) {
    const float a = px_[i + 3];
    const std::uint8_t alpha = ToByte(a);
    // This also keeps an alpha of zero out of the divisions below.
    if (alpha == 0) continue;  // fully transparent pixels stay 0, 0, 0, 0
    image.rgba[i] = ToByte(px_[i] / a);
    image.rgba[i + 1] = ToByte(px_[i + 1] / a);
    image.rgba[i + 2] = ToByte(px_[i + 2] / a);
    image.rgba[i + 3] = alpha;
  }
  return image;
}

}  // namespace art
