// The software rasteriser: a table of cases against its golden image, and
// the rules every picture keeps (adjoining triangles cover each pixel
// once, nothing is written outside the target, a mirrored copy is the
// mirror image) over random shapes.

#include "platform/render_span.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/golden_image.h"

namespace rw {
namespace {

DrawVertex V(float x, float y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a,
             float u = 0, float v = 0) {
  return {x, y, r, g, b, a, u, v};
}

// A 12 x 8 image: every texel another colour; see-through: alpha in bands.
std::vector<std::uint8_t> Texels(bool see_through) {
  std::vector<std::uint8_t> p(12 * 8 * 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) {
      std::uint8_t* t = &p[(y * 12 + x) * 4];
      t[0] = static_cast<std::uint8_t>(40 + x * 18);
      t[1] = static_cast<std::uint8_t>(30 + y * 28);
      t[2] = static_cast<std::uint8_t>(((x ^ y) & 7) * 32);
      t[3] = see_through ? static_cast<std::uint8_t>(x < 4 ? 255 : x < 8 ? 128 : 0) : 255;
    }
  return p;
}

// A rectangle in the frame's corner order, texture coordinates u0..u1, v0..v1.
void Rect(DrawVertex (&q)[4], float x0, float y0, float x1, float y1, std::uint8_t r,
          std::uint8_t g, std::uint8_t b, std::uint8_t a, float u0 = 0, float v0 = 0, float u1 = 1,
          float v1 = 1) {
  q[0] = V(x0, y0, r, g, b, a, u0, v0);
  q[1] = V(x1, y0, r, g, b, a, u1, v0);
  q[2] = V(x1, y1, r, g, b, a, u1, v1);
  q[3] = V(x0, y1, r, g, b, a, u0, v1);
}

TEST(SpanRasteriser, TheTableOfCasesGivesItsGoldenImage) {
  const std::vector<std::uint8_t> opaque = Texels(false), see_through = Texels(true);
  const SpanImage img{opaque.data(), 12, 8}, clear{see_through.data(), 12, 8};
  const SpanImage bare{nullptr, 12, 8};  // an image without its pixels
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::function<void(const SpanTarget&)> draw;
  };
  auto tri = [](DrawVertex a, DrawVertex b, DrawVertex c, const SpanImage* image, bool blend) {
    return [=](const SpanTarget& t) { SpanTriangle(t, a, b, c, image, blend); };
  };
  auto quad = [](float x0, float y0, float x1, float y1, std::uint8_t r, std::uint8_t g,
                 std::uint8_t b, std::uint8_t a, const SpanImage* image, bool blend, float u0 = 0,
                 float v0 = 0, float u1 = 1, float v1 = 1) {
    return [=](const SpanTarget& t) {
      DrawVertex q[4];
      Rect(q, x0, y0, x1, y1, r, g, b, a, u0, v0, u1, v1);
      SpanQuad(t, q, image, blend);
    };
  };
  const Case cases[] = {
      {"solid, fractional corners", tri(V(3.3f, 2.7f, 200, 40, 40, 255), V(44.9f, 9.2f, 200, 40, 40, 255), V(12.5f, 29.8f, 200, 40, 40, 255), nullptr, false)},
      {"three colours", tri(V(2, 2, 255, 0, 0, 255), V(46, 4, 0, 255, 0, 255), V(20, 30, 0, 0, 255, 255), nullptr, false)},
      {"three colours, blended", tri(V(2, 30, 255, 0, 0, 40), V(46, 28, 0, 255, 0, 160), V(24, 1, 0, 0, 255, 255), nullptr, true)},
      {"textured, copied", tri(V(4, 3, 255, 255, 255, 255, 0, 0), V(44, 6, 255, 255, 255, 255, 1, 0), V(10, 29, 255, 255, 255, 255, 0, 1), &img, false)},
      {"textured, tinted, blended", tri(V(4, 3, 255, 128, 64, 200, 0, 0), V(44, 6, 90, 255, 255, 120, 1, 0), V(10, 29, 255, 255, 30, 255, 0, 1), &img, true)},
      {"see-through image, blended", tri(V(1, 1, 255, 255, 255, 255, 0, 0), V(47, 1, 255, 255, 255, 255, 1, 0), V(47, 31, 255, 255, 255, 255, 1, 1), &clear, true)},
      {"rectangle filled, half alpha", quad(5.5f, 4.25f, 40.7f, 27.9f, 30, 200, 90, 128, nullptr, false)},
      {"rectangle copied one to one", quad(10, 6, 22, 14, 255, 255, 255, 255, &img, false)},
      {"rectangle scaled up, blended", quad(2.5f, 1.5f, 38.5f, 25.5f, 255, 255, 255, 255, &clear, true)},
      {"rectangle scaled down", quad(8, 8, 14, 12, 255, 255, 255, 255, &img, false)},
      {"rectangle mirrored left to right", quad(6, 4, 42, 28, 255, 255, 255, 255, &img, false, 1, 0, 0, 1)},
      {"rectangle mirrored upside down, tinted", quad(6, 4, 42, 28, 120, 255, 200, 255, &img, true, 0, 1, 1, 0)},
      {"rectangle across every edge, fading", quad(-9.5f, -7.25f, 55.5f, 40.75f, 255, 255, 255, 90, &img, true)},
      {"rotated quad", [&](const SpanTarget& t) {
         const DrawVertex q[4] = {V(24, -2, 255, 255, 255, 255, 0, 0), V(50, 16, 255, 255, 255, 255, 1, 0),
                                  V(24, 34, 255, 255, 255, 255, 1, 1), V(-2, 16, 255, 255, 255, 255, 0, 1)};
         SpanQuad(t, q, &img, false);
       }},
      {"a fringe fading out", [&](const SpanTarget& t) {
         const DrawVertex q[4] = {V(4, 10, 250, 220, 20, 255), V(44, 14, 250, 220, 20, 255),
                                  V(44, 24, 250, 220, 20, 0), V(4, 20, 250, 220, 20, 0)};
         SpanQuad(t, q, nullptr, true);
       }},
      {"a huge triangle, cut to a band around the target", tri(V(-3e6f, -1e6f, 255, 0, 128, 255), V(4e6f, 30, 0, 128, 255, 255), V(10, 5e6f, 128, 255, 0, 255), nullptr, false)},
      {"a corner not a number: nothing", tri(V(kNaN, 3, 255, 0, 0, 255), V(40, 3, 255, 0, 0, 255), V(20, 30, 255, 0, 0, 255), nullptr, false)},
      {"texture coordinates past the image take its edge", tri(V(2, 2, 255, 255, 255, 255, -0.5f, -0.5f), V(46, 2, 255, 255, 255, 255, 1.5f, -0.5f), V(24, 30, 255, 255, 255, 255, 0.5f, 1.5f), &img, false)},
      {"a rectangle thinner than a pixel", quad(20.2f, 2, 20.7f, 30, 255, 255, 255, 255, &img, false)},
      {"an image without pixels: its colours", quad(8, 6, 40, 26, 200, 100, 50, 200, &bare, true)},
  };
  constexpr int kCellW = 48, kCellH = 32, kColumns = 5;
  const int rows = (static_cast<int>(std::size(cases)) + kColumns - 1) / kColumns;
  Image picture{
      kCellW * kColumns, kCellH * rows,
      std::vector<std::uint8_t>(static_cast<std::size_t>(kCellW * kColumns) * kCellH * rows * 4)};
  // A backdrop of see-through and opaque squares, so blending shows.
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
      const bool dark = ((x / 4) ^ (y / 4)) & 1;
      p[0] = p[1] = p[2] = dark ? 60 : 180;
      p[3] = dark ? 255 : 100;
    }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const int cx = static_cast<int>(i) % kColumns * kCellW,
              cy = static_cast<int>(i) / kColumns * kCellH;
    const SpanTarget cell{&picture.rgba[(static_cast<std::size_t>(cy) * picture.width + cx) * 4],
                          kCellW, kCellH, picture.width * 4};
    cases[i].draw(cell);
  }
  const std::string diff = test::GoldenImageDifference(picture, "span_cases");
  EXPECT_TRUE(diff.empty()) << diff;
}

struct Random {
  std::mt19937 gen;
  explicit Random(unsigned seed) : gen(seed) {}
  // Built from the generator's own numbers (the standard's distributions
  // differ between libraries).
  float Float(float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(gen() >> 8) / static_cast<float>(1 << 24);
  }
  int Int(int lo, int hi) {
    return lo + static_cast<int>(gen() % static_cast<unsigned>(hi - lo + 1));
  }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(gen() & 255); }
};

// Triangles of a jittered grid reaching past the target, in either turning
// order, drawn one at a time: every pixel is inside exactly one of them.
TEST(SpanRasteriser, AdjoiningTrianglesCoverEveryPixelOnce) {
  constexpr int kW = 64, kH = 48, kN = 7;
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random rnd(seed);
    DrawVertex grid[kN + 1][kN + 1];
    for (int j = 0; j <= kN; ++j)
      for (int i = 0; i <= kN; ++i) {
        const bool edge = i == 0 || j == 0 || i == kN || j == kN;
        const float jx = edge ? 0 : rnd.Float(-3, 3), jy = edge ? 0 : rnd.Float(-3, 3);
        const float x = -6 + i * (kW + 12) / static_cast<float>(kN) + jx;
        const float y = -6 + j * (kH + 12) / static_cast<float>(kN) + jy;
        // Whole and half pixels too, where the fill rule decides.
        const int snap = rnd.Int(0, 3);
        grid[j][i] = V(snap == 0   ? std::round(x)
                       : snap == 1 ? std::round(x) + 0.5f
                                   : x,
                       snap == 2 ? std::round(y) : y, 255, 255, 255, 255);
      }
    std::vector<int> count(kW * kH, 0);
    std::vector<std::uint8_t> scratch(kW * kH * 4);
    const SpanTarget t{scratch.data(), kW, kH, kW * 4};
    auto draw = [&](const DrawVertex& a, const DrawVertex& b, const DrawVertex& c) {
      std::fill(scratch.begin(), scratch.end(), 0);
      if (rnd.Int(0, 1))
        SpanTriangle(t, a, b, c, nullptr, false);
      else
        SpanTriangle(t, c, b, a, nullptr, false);
      for (int k = 0; k < kW * kH; ++k) count[k] += scratch[k * 4 + 3] == 255;
    };
    for (int j = 0; j < kN; ++j)
      for (int i = 0; i < kN; ++i) {
        draw(grid[j][i], grid[j][i + 1], grid[j + 1][i + 1]);
        draw(grid[j][i], grid[j + 1][i + 1], grid[j + 1][i]);
      }
    for (int k = 0; k < kW * kH; ++k)
      ASSERT_EQ(count[k], 1) << "pixel (" << k % kW << ", " << k / kW << ")";
  }
}

// Random shapes anywhere (far outside, not numbers, texture coordinates
// past the image) leave every byte around the target as it was.
TEST(SpanRasteriser, NothingIsWrittenOutsideTheTarget) {
  constexpr int kW = 40, kH = 30, kMargin = 8, kPitchW = kW + 2 * kMargin;
  std::vector<std::uint8_t> canvas(static_cast<std::size_t>(kPitchW) * (kH + 2 * kMargin) * 4,
                                   0xA5);
  const SpanTarget t{&canvas[(static_cast<std::size_t>(kMargin) * kPitchW + kMargin) * 4], kW, kH,
                     kPitchW * 4};
  const std::vector<std::uint8_t> texels = Texels(true);
  const SpanImage image{texels.data(), 12, 8};
  Random rnd(99);
  const float spans[] = {60, 400, 1e5f, 3e9f};
  for (int n = 0; n < 3000; ++n) {
    const float span = spans[rnd.Int(0, 3)];
    auto coordinate = [&] {
      const int odd = rnd.Int(0, 40);
      if (odd == 0) return std::numeric_limits<float>::quiet_NaN();
      if (odd == 1) return std::numeric_limits<float>::infinity();
      return rnd.Float(-span, span) + 20;
    };
    DrawVertex v[4];
    for (DrawVertex& d : v)
      d = V(coordinate(), coordinate(), rnd.Byte(), rnd.Byte(), rnd.Byte(), rnd.Byte(),
            rnd.Float(-1, 2), rnd.Float(-1, 2));
    if (rnd.Int(0, 1)) {  // a rectangle of one colour in the frame's order
      Rect(v, v[0].x, v[0].y, v[0].x + rnd.Float(0.1f, span), v[0].y + rnd.Float(0.1f, span),
           v[0].r, v[0].g, v[0].b, v[0].a, v[0].u, v[0].v, v[1].u, v[1].v);
      SpanQuad(t, v, rnd.Int(0, 1) ? &image : nullptr, rnd.Int(0, 1) != 0);
    } else {
      SpanTriangle(t, v[0], v[1], v[2], rnd.Int(0, 1) ? &image : nullptr, rnd.Int(0, 1) != 0);
    }
  }
  for (int y = 0; y < kH + 2 * kMargin; ++y)
    for (int x = 0; x < kPitchW; ++x) {
      if (x >= kMargin && x < kMargin + kW && y >= kMargin && y < kMargin + kH) continue;
      const std::uint8_t* p = &canvas[(static_cast<std::size_t>(y) * kPitchW + x) * 4];
      ASSERT_TRUE(p[0] == 0xA5 && p[1] == 0xA5 && p[2] == 0xA5 && p[3] == 0xA5)
          << "written at (" << x - kMargin << ", " << y - kMargin << ")";
    }
}

// An image copied with its coordinates running backwards is the mirror
// image of the plain copy, at any scale and blend, and whichever way the
// copy walks its texels.
TEST(SpanRasteriser, AMirroredCopyIsTheMirrorImage) {
  constexpr int kW = 64, kH = 40;
  const std::vector<std::uint8_t> texels = Texels(true);
  const SpanImage image{texels.data(), 12, 8};
  const struct {
    float x0, y0, x1, y1;
    bool blend;
  } table[] = {{10, 8, 22, 16, false},
               {3, 2, 60, 37, true},
               {20, 10, 27, 14, false},
               {-7, 5, 33, 29, true},
               // One to one and blended (the plain copy takes texels four at a
               // time, the mirrored one each alone): whole, and cut by the edge so
               // that the fours straddle the image's bands with one texel left.
               {10, 8, 22, 16, true},
               {-3, 8, 9, 16, true}};
  for (const auto& c : table) {
    for (bool vertical : {false, true}) {
      SCOPED_TRACE(std::to_string(c.x0) + " " + std::to_string(c.y0) + " " + std::to_string(c.x1) +
                   " " + std::to_string(c.y1) + (vertical ? " upside down" : " left to right"));
      // Mirrored about the target's centre line, so the rectangle lands on
      // the mirror image of its place.
      std::vector<std::uint8_t> plain(kW * kH * 4, 90), mirrored(kW * kH * 4, 90);
      DrawVertex q[4];
      Rect(q, c.x0, c.y0, c.x1, c.y1, 255, 255, 255, 255);
      SpanQuad({plain.data(), kW, kH, kW * 4}, q, &image, c.blend);
      if (vertical)
        Rect(q, c.x0, kH - c.y1, c.x1, kH - c.y0, 255, 255, 255, 255, 0, 1, 1, 0);
      else
        Rect(q, kW - c.x1, c.y0, kW - c.x0, c.y1, 255, 255, 255, 255, 1, 0, 0, 1);
      SpanQuad({mirrored.data(), kW, kH, kW * 4}, q, &image, c.blend);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const int mx = vertical ? x : kW - 1 - x, my = vertical ? kH - 1 - y : y;
          ASSERT_EQ(0, std::memcmp(&plain[(y * kW + x) * 4], &mirrored[(my * kW + mx) * 4], 4))
              << "pixel (" << x << ", " << y << ")";
        }
    }
  }
}

}  // namespace
}  // namespace rw
