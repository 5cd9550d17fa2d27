// The software rasteriser (render_span.h). In this file:
//   triangles: fixed point, the fill rule, the set-up of the edge functions
//     and their spans; solid fills and textured blits with their blends
//   rectangles: copies (nearest texel, mirrored, scaled) and fills
//   far shapes: the cut to a band around the target
//   the entry points: SpanClear, SpanTriangle, SpanQuad
#include "platform/render_span.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rw {
namespace {

using i64 = std::int64_t;

// Positions in fixed point with one fraction bit (a pixel's centre is at an
// odd value), after truncating the float to whole pixels.
constexpr int kFpBits = 1;
constexpr int kFpOne = 1 << kFpBits;

// Far beyond any target: the products below stay well inside 64 bits.
constexpr float kMaxCoordinate = 1 << 20;
// A triangle with a corner further than this past the target's edges is
// cut at that distance first (SpanTriangle); a rectangle beyond
// kMaxCoordinate is drawn as its triangles.
constexpr float kGuard = 4096;

struct Point {
  int x, y;
};

struct Rgba {
  int r, g, b, a;
};

i64 Cross(Point a, Point b, int cx, int cy) {
  return static_cast<i64>(b.x - a.x) * (cy - a.y) - static_cast<i64>(b.y - a.y) * (cx - a.x);
}

// The top-left rule: which edges own the pixels whose centres lie on them.
bool IsTopLeft(Point a, Point b, bool clockwise) {
  if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
  return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

i64 FloorDiv(i64 n, i64 d) {  // d > 0
  i64 q = n / d;
  if ((n % d != 0) && (n < 0)) --q;
  return q;
}

i64 CeilDiv(i64 n, i64 d) {  // d > 0
  return -FloorDiv(-n, d);
}

// The integer division of a modulating blend.
inline int Div255(int v) {
  return v / 255;
}

// One triangle set up: the box of pixels it may cover
// (clipped to the target), the three edge functions at the centre of the
// box's top-left pixel with their steps, and the fill rule's biases.
struct Setup {
  int x0 = 0, y0 = 0, w = 0, h = 0;
  i64 area = 0;      // twice the triangle's area in fixed point, > 0
  i64 row[3] = {};   // edge functions at the first pixel of the current row
  i64 dx[3] = {};    // their step from a pixel to the next in a row
  i64 dy[3] = {};    // and from a row to the next
  int bias[3] = {};  // 0 or -1
  // Columns [first, last] (relative to x0) of the current row inside all
  // three edges; empty when last < first.
  void Span(int& first, int& last) const {
    i64 lo = 0, hi = w - 1;
    for (int i = 0; i < 3; ++i) {
      const i64 v = row[i] + bias[i];
      if (dx[i] > 0) {
        lo = std::max(lo, CeilDiv(-v, dx[i]));
      } else if (dx[i] < 0) {
        hi = std::min(hi, FloorDiv(v, -dx[i]));
      } else if (v < 0) {
        hi = -1;
      }
    }
    first = static_cast<int>(std::clamp<i64>(lo, 0, w));
    last = static_cast<int>(std::clamp<i64>(hi, -1, w - 1));
  }
  void NextRow() {
    for (int i = 0; i < 3; ++i) row[i] += dy[i];
  }
};

// False for a flat triangle or one wholly outside the target.
bool SetUp(const Point (&d)[3], int target_w, int target_h, Setup& s) {
  i64 area = Cross(d[0], d[1], d[2].x, d[2].y);
  if (area == 0) return false;
  const int min_x = std::min({d[0].x, d[1].x, d[2].x}), max_x = std::max({d[0].x, d[1].x, d[2].x});
  const int min_y = std::min({d[0].y, d[1].y, d[2].y}), max_y = std::max({d[0].y, d[1].y, d[2].y});
  int x0 = min_x >> kFpBits, y0 = min_y >> kFpBits;
  int x1 = x0 + ((max_x - min_x) >> kFpBits), y1 = y0 + ((max_y - min_y) >> kFpBits);
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, target_w);
  y1 = std::min(y1, target_h);
  if (x1 <= x0 || y1 <= y0) return false;
  s.x0 = x0;
  s.y0 = y0;
  s.w = x1 - x0;
  s.h = y1 - y0;
  const bool clockwise = area > 0;
  s.area = clockwise ? area : -area;
  const int px = x0 * kFpOne + kFpOne / 2, py = y0 * kFpOne + kFpOne / 2;
  const int sign = clockwise ? 1 : -1;
  for (int i = 0; i < 3; ++i) {
    const Point a = d[(i + 1) % 3], b = d[(i + 2) % 3];
    s.row[i] = sign * Cross(a, b, px, py);
    s.dx[i] = sign * static_cast<i64>(a.y - b.y) * kFpOne;
    s.dy[i] = sign * static_cast<i64>(b.x - a.x) * kFpOne;
    s.bias[i] = IsTopLeft(a, b, clockwise) ? 0 : -1;
  }
  return true;
}

Point FixedPoint(const DrawVertex& v) {
  return {static_cast<int>(v.x) * kFpOne, static_cast<int>(v.y) * kFpOne};
}

float Unit(float f) {
  return f >= 0 ? (f <= 1 ? f : 1) : 0;  // NaN too goes to 0
}

// The texel coordinates of the corners: truncated, and since texels are
// interpolated up to the largest coordinate included, the right and bottom
// ones one texel back; never outside the image.
void TexelCoordinates(const DrawVertex* const (&v)[3], const SpanImage& image, Point (&src)[3]) {
  for (int i = 0; i < 3; ++i)
    src[i] = {static_cast<int>(Unit(v[i]->u) * static_cast<float>(image.width)),
              static_cast<int>(Unit(v[i]->v) * static_cast<float>(image.height))};
  const int min_x = std::min({src[0].x, src[1].x, src[2].x});
  const int max_x = std::max({src[0].x, src[1].x, src[2].x});
  const int min_y = std::min({src[0].y, src[1].y, src[2].y});
  const int max_y = std::max({src[0].y, src[1].y, src[2].y});
  for (Point& p : src) {
    if (max_x > min_x && p.x == max_x) --p.x;
    if (max_y > min_y && p.y == max_y) --p.y;
    p.x = std::min(p.x, image.width - 1);
    p.y = std::min(p.y, image.height - 1);
  }
}

Rgba ColorOf(const DrawVertex& v) {
  return {v.r, v.g, v.b, v.a};
}

bool SameColor(const DrawVertex& a, const DrawVertex& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The colour at a pixel, interpolated with the edge functions w.
Rgba Interpolate(const Rgba (&c)[3], const i64 (&w)[3], i64 area) {
  return {static_cast<int>((w[0] * c[0].r + w[1] * c[1].r + w[2] * c[2].r) / area),
          static_cast<int>((w[0] * c[0].g + w[1] * c[1].g + w[2] * c[2].g) / area),
          static_cast<int>((w[0] * c[0].b + w[1] * c[1].b + w[2] * c[2].b) / area),
          static_cast<int>((w[0] * c[0].a + w[1] * c[1].a + w[2] * c[2].a) / area)};
}

// A blended solid triangle's pixel: the per-pixel alpha blend (>> 8).
inline void BlendSolid(std::uint8_t* p, Rgba c) {
  if (c.a == 0) return;
  if (c.a == 255) {
    p[0] = static_cast<std::uint8_t>(c.r);
    p[1] = static_cast<std::uint8_t>(c.g);
    p[2] = static_cast<std::uint8_t>(c.b);
    p[3] = 255;
    return;
  }
  const int s[4] = {c.r, c.g, c.b, 255};
  const int ia = 255 - c.a;
  for (int k = 0; k < 4; ++k)
    p[k] = static_cast<std::uint8_t>(((s[k] * c.a) >> 8) + ((p[k] * ia) >> 8));
}

void FillSolid(const SpanTarget& t, const DrawVertex* const (&v)[3], const Point (&d)[3],
               bool blend) {
  Setup s;
  if (!SetUp(d, t.width, t.height, s)) return;
  const Rgba c[3] = {ColorOf(*v[0]), ColorOf(*v[1]), ColorOf(*v[2])};
  const bool uniform = SameColor(*v[0], *v[1]) && SameColor(*v[1], *v[2]);
  for (int y = 0; y < s.h; ++y, s.NextRow()) {
    int first, last;
    s.Span(first, last);
    std::uint8_t* row = t.pixels + static_cast<std::ptrdiff_t>(s.y0 + y) * t.pitch + s.x0 * 4;
    for (int x = first; x <= last; ++x) {
      Rgba col = c[0];
      if (!uniform) {
        const i64 w[3] = {s.row[0] + x * s.dx[0], s.row[1] + x * s.dx[1], s.row[2] + x * s.dx[2]};
        col = Interpolate(c, w, s.area);
      }
      std::uint8_t* p = row + x * 4;
      if (blend) {
        BlendSolid(p, col);
      } else {
        p[0] = static_cast<std::uint8_t>(col.r);
        p[1] = static_cast<std::uint8_t>(col.g);
        p[2] = static_cast<std::uint8_t>(col.b);
        p[3] = static_cast<std::uint8_t>(col.a);
      }
    }
  }
}

// One texel s onto the target pixel p: colour and alpha modulated by m
// where asked, then blended (the texel premultiplied by its alpha) or
// stored as it is.
inline void ModulateTexel(std::uint8_t* p, const std::uint8_t* s, const Rgba& m, bool mod_color,
                          bool mod_alpha, bool blend) {
  int sr = s[0], sg = s[1], sb = s[2], sa = s[3];
  if (mod_color) {
    sr = Div255(sr * m.r);
    sg = Div255(sg * m.g);
    sb = Div255(sb * m.b);
  }
  if (mod_alpha) sa = Div255(sa * m.a);
  if (blend) {
    if (sa < 255) {
      sr = Div255(sr * sa);
      sg = Div255(sg * sa);
      sb = Div255(sb * sa);
    }
    const int ia = 255 - sa;
    p[0] = static_cast<std::uint8_t>(sr + Div255(ia * p[0]));
    p[1] = static_cast<std::uint8_t>(sg + Div255(ia * p[1]));
    p[2] = static_cast<std::uint8_t>(sb + Div255(ia * p[2]));
    p[3] = static_cast<std::uint8_t>(sa + Div255(ia * p[3]));
  } else {
    p[0] = static_cast<std::uint8_t>(sr);
    p[1] = static_cast<std::uint8_t>(sg);
    p[2] = static_cast<std::uint8_t>(sb);
    p[3] = static_cast<std::uint8_t>(sa);
  }
}

void BlitTextured(const SpanTarget& t, const DrawVertex* const (&v)[3], const Point (&d)[3],
                  const SpanImage& image, bool blend) {
  Setup s;
  if (!SetUp(d, t.width, t.height, s)) return;
  Point src[3];
  TexelCoordinates(v, image, src);
  const Rgba c[3] = {ColorOf(*v[0]), ColorOf(*v[1]), ColorOf(*v[2])};
  const bool uniform = SameColor(*v[0], *v[1]) && SameColor(*v[1], *v[2]);
  bool mod_color = false, mod_alpha = false;
  for (const Rgba& k : c) {
    mod_color = mod_color || k.r != 255 || k.g != 255 || k.b != 255;
    mod_alpha = mod_alpha || k.a != 255;
  }
  const bool copy = !blend && uniform && !mod_color && !mod_alpha;
  const i64 s20x = src[0].x - src[2].x, s21x = src[1].x - src[2].x;
  const i64 s20y = src[0].y - src[2].y, s21y = src[1].y - src[2].y;
  // Inside 64 bits: the area is below 2^40 (kGuard), an image side below 2^24.
  const i64 s2ax = src[2].x * s.area, s2ay = src[2].y * s.area;
  for (int y = 0; y < s.h; ++y, s.NextRow()) {
    int first, last;
    s.Span(first, last);
    std::uint8_t* row = t.pixels + static_cast<std::ptrdiff_t>(s.y0 + y) * t.pitch + s.x0 * 4;
    for (int x = first; x <= last; ++x) {
      const i64 w[3] = {s.row[0] + x * s.dx[0], s.row[1] + x * s.dx[1], s.row[2] + x * s.dx[2]};
      const int sx = static_cast<int>((w[0] * s20x + w[1] * s21x + s2ax) / s.area);
      const int sy = static_cast<int>((w[0] * s20y + w[1] * s21y + s2ay) / s.area);
      const std::uint8_t* texel =
          image.rgba + (static_cast<std::ptrdiff_t>(sy) * image.width + sx) * 4;
      std::uint8_t* p = row + x * 4;
      if (copy) {
        std::memcpy(p, texel, 4);
        continue;
      }
      const Rgba m = uniform ? c[0] : Interpolate(c, w, s.area);
      ModulateTexel(p, texel, m, mod_color, mod_alpha, blend);
    }
  }
}

// --- Rectangles -----------------------------------------------------------
// A quad whose two triangles make an axis-aligned rectangle of one colour
// is drawn as a rectangle: a textured one is copied (nearest texel, scaled
// by 16.16 stepping when the sizes differ), a solid one filled.

// How a copy combines a source pixel with the target's.
enum class BlitOp {
  kCopy,      // no blending, no modulation: the texel as it is
  kAlpha,     // blending alone, unscaled: the per-pixel alpha blitter (>> 8)
  kModulate,  // anything with modulation, or blending while scaling (/ 255)
};

inline void AlphaPixel(std::uint8_t* p, const std::uint8_t* s) {
  const int a = s[3];
  if (a == 0) return;
  if (a == 255) {
    std::memcpy(p, s, 4);
    return;
  }
  const int ia = 255 - a;
  p[0] = static_cast<std::uint8_t>(((s[0] * a) >> 8) + ((p[0] * ia) >> 8));
  p[1] = static_cast<std::uint8_t>(((s[1] * a) >> 8) + ((p[1] * ia) >> 8));
  p[2] = static_cast<std::uint8_t>(((s[2] * a) >> 8) + ((p[2] * ia) >> 8));
  p[3] = static_cast<std::uint8_t>(((255 * a) >> 8) + ((p[3] * ia) >> 8));
}

struct Modulation {
  bool color = false, alpha = false, blend = false;
  int r = 255, g = 255, b = 255, a = 255;
};

inline void ModulatePixel(std::uint8_t* p, const std::uint8_t* s, const Modulation& m) {
  const int sa = s[3];
  // Blending nothing leaves the target as it is; an opaque texel unmodulated replaces it.
  if (m.blend && sa == 0) return;
  if (sa == 255 && !m.color && !m.alpha) {
    std::memcpy(p, s, 4);
    return;
  }
  ModulateTexel(p, s, Rgba{m.r, m.g, m.b, m.a}, m.color, m.alpha, m.blend);
}

struct IntRect {
  int x, y, w, h;
};

// Whether a float rectangle overlaps the target at all.
// The pixels whose centres lie in [a, a + extent), as the triangles fill
// them: a copy then meets its neighbour without a gap or an overlap at any
// scale (each edge is rounded, not the position and the extent apart).
void CentreSpan(float a, float extent, int& first, int& count) {
  first = static_cast<int>(std::ceil(a - 0.5f));
  count = static_cast<int>(std::ceil(a + extent - 0.5f)) - first;
}

bool Overlaps(float x, float y, float w, float h, int tw, int th) {
  if (!(w > 0) || !(h > 0)) return false;
  const float x0 = std::max(x, 0.0f), x1 = std::min(x + w, static_cast<float>(tw));
  const float y0 = std::max(y, 0.0f), y1 = std::min(y + h, static_cast<float>(th));
  return x1 > x0 && y1 > y0;
}

// The image's rectangle src onto the target's rectangle dst, texel
// (col[i], row[j]) at dst pixel (i, j), clipped to the target.
template <typename Pixel>
void BlitMapped(const SpanTarget& t, const SpanImage& image, IntRect dst, const int* col,
                const int* row, Pixel pixel) {
  const int i0 = std::max(0, -dst.x), i1 = std::min(dst.w, t.width - dst.x);
  const int j0 = std::max(0, -dst.y), j1 = std::min(dst.h, t.height - dst.y);
  for (int j = j0; j < j1; ++j) {
    const std::uint8_t* src = image.rgba + static_cast<std::ptrdiff_t>(row[j]) * image.width * 4;
    std::uint8_t* out = t.pixels + static_cast<std::ptrdiff_t>(dst.y + j) * t.pitch + dst.x * 4;
    for (int i = i0; i < i1; ++i) pixel(out + i * 4, src + col[i] * 4);
  }
}

#if defined(__SSE2__)
// AlphaPixel for four texels at once, in 16-bit lanes (each product of two
// bytes fits one): the same sums, a clear texel keeping the target's pixel
// and an opaque one replacing it.
void AlphaFour(std::uint8_t* out, const std::uint8_t* src) {
  const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
  const __m128i zero = _mm_setzero_si128();
  const __m128i alpha = _mm_srli_epi32(s, 24);  // each texel's alpha, in its own lane
  const __m128i alpha2 = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
  // The texel's alpha byte counts as 255 in the sum (the target's alpha
  // grows by the texel's).
  const __m128i texel = _mm_or_si128(s, _mm_set1_epi32(static_cast<int>(0xff000000u)));
  const __m128i full = _mm_set1_epi16(255);
  auto half = [&](__m128i t, __m128i q, __m128i a) {
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(t, a), 8),
                         _mm_srli_epi16(_mm_mullo_epi16(q, _mm_sub_epi16(full, a)), 8));
  };
  const __m128i low = half(_mm_unpacklo_epi8(texel, zero), _mm_unpacklo_epi8(p, zero),
                           _mm_shuffle_epi32(alpha2, _MM_SHUFFLE(1, 1, 0, 0)));
  const __m128i high = half(_mm_unpackhi_epi8(texel, zero), _mm_unpackhi_epi8(p, zero),
                            _mm_shuffle_epi32(alpha2, _MM_SHUFFLE(3, 3, 2, 2)));
  __m128i r = _mm_packus_epi16(low, high);
  const __m128i opaque = _mm_cmpeq_epi32(alpha, _mm_set1_epi32(255));
  const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
  r = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, r));
  r = _mm_or_si128(_mm_and_si128(clear, p), _mm_andnot_si128(clear, r));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), r);
}
#endif

// The blended copy of texels that follow each other in the image (an
// unscaled, unmirrored row of a sprite), four texels at a time: skipped
// where they are all clear (the target stays), copied where all opaque
// (they replace it), as most of a sprite's texels are; the others by
// AlphaPixel's arithmetic (four at once with SSE2). Two words hold the
// four texels; each word's alpha bytes are where its pixels' fourth bytes
// are, whatever the byte order.
void AlphaRun(std::uint8_t* out, const std::uint8_t* src, int n) {
  constexpr std::uint64_t kAlphas =
      std::endian::native == std::endian::little ? 0xff000000ff000000ull : 0x000000ff000000ffull;
  int i = 0;
  for (; i + 4 <= n; i += 4, out += 16, src += 16) {
    std::uint64_t w0 = 0, w1 = 0;
    std::memcpy(&w0, src, 8);
    std::memcpy(&w1, src + 8, 8);
    if (((w0 | w1) & kAlphas) == 0) continue;
    if ((w0 & w1 & kAlphas) == kAlphas) {
      std::memcpy(out, src, 16);
      continue;
    }
#if defined(__SSE2__)
    AlphaFour(out, src);
#else
    for (int k = 0; k < 16; k += 4) AlphaPixel(out + k, src + k);
#endif
  }
  for (; i < n; ++i, out += 4, src += 4) AlphaPixel(out, src);
}

// The unblended, unmodulated copy: texels that follow each other in the
// image go as one run, and a row that repeats the image row of the one
// above copies the target row above.
void CopyMapped(const SpanTarget& t, const SpanImage& image, IntRect dst, const int* col,
                const int* row) {
  const int i0 = std::max(0, -dst.x), i1 = std::min(dst.w, t.width - dst.x);
  const int j0 = std::max(0, -dst.y), j1 = std::min(dst.h, t.height - dst.y);
  if (i1 <= i0 || j1 <= j0) return;
  thread_local std::vector<int> runs;  // first column and length of each run
  runs.clear();
  for (int i = i0; i < i1;) {
    int k = i + 1;
    while (k < i1 && col[k] == col[k - 1] + 1) ++k;
    runs.push_back(i);
    runs.push_back(k - i);
    i = k;
  }
  const bool by_runs = runs.size() * 2 <= static_cast<std::size_t>(i1 - i0);  // 4 texels a run
  const std::size_t bytes = static_cast<std::size_t>(i1 - i0) * 4;
  for (int j = j0; j < j1; ++j) {
    std::uint8_t* out = t.pixels + static_cast<std::ptrdiff_t>(dst.y + j) * t.pitch + dst.x * 4;
    if (j > j0 && row[j] == row[j - 1]) {
      std::memcpy(out + i0 * 4, out - t.pitch + i0 * 4, bytes);
      continue;
    }
    const std::uint8_t* src = image.rgba + static_cast<std::ptrdiff_t>(row[j]) * image.width * 4;
    if (by_runs) {
      for (std::size_t r = 0; r < runs.size(); r += 2)
        std::memcpy(out + runs[r] * 4, src + col[runs[r]] * 4,
                    static_cast<std::size_t>(runs[r + 1]) * 4);
    } else {
      for (int i = i0; i < i1; ++i) std::memcpy(out + i * 4, src + col[i] * 4, 4);
    }
  }
}

// The texels [first, first + count) of one axis, from the image's
// coordinates at the rectangle's two sides (backwards: mirrored); at least
// one texel, inside the image.
void TexelRange(float from, float to, int size, int& first, int& count) {
  const float lo = Unit(std::min(from, to)), hi = Unit(std::max(from, to));
  const float s = static_cast<float>(size);
  first = std::min(static_cast<int>(lo * s), size - 1);
  count = std::clamp(static_cast<int>(hi * s - static_cast<float>(first)), 1, size - first);
}

// Nearest texels of `count` from `first` over `n` pixels, in 16.16 fixed
// point from half a step in; right to left when mirrored.
void MapTexels(int first, int count, int n, bool mirrored, int* out) {
  if (count == n) {
    for (int i = 0; i < n; ++i) out[i] = first + i;
  } else {
    const std::uint32_t inc =
        (static_cast<std::uint32_t>(count) << 16) / static_cast<std::uint32_t>(n);
    std::uint32_t pos = inc / 2;
    for (int i = 0; i < n; ++i, pos += inc) out[i] = first + static_cast<int>(pos >> 16);
  }
  if (mirrored) std::reverse(out, out + n);  // the mirror image of the unmirrored copy
}

// False, with nothing drawn, for a rectangle less than a pixel wide or high
// (drawn as its triangles instead).
bool RectCopy(const SpanTarget& t, const DrawVertex (&v)[4], const SpanImage& image, bool blend) {
  IntRect src;
  TexelRange(v[0].u, v[2].u, image.width, src.x, src.w);
  TexelRange(v[0].v, v[2].v, image.height, src.y, src.h);
  const bool mirror_x = v[0].u > v[2].u, mirror_y = v[0].v > v[2].v;
  const float fx = v[0].x, fy = v[0].y, fw = v[2].x - v[0].x, fh = v[2].y - v[0].y;
  if (!Overlaps(fx, fy, fw, fh, t.width, t.height)) return true;
  IntRect dst;
  CentreSpan(fx, fw, dst.x, dst.w);
  CentreSpan(fy, fh, dst.y, dst.h);
  if (dst.w <= 0 || dst.h <= 0) return false;
  Modulation m;
  m.r = v[0].r, m.g = v[0].g, m.b = v[0].b, m.a = v[0].a;
  m.color = (m.r & m.g & m.b) != 255;
  m.alpha = m.a != 255;
  m.blend = blend;
  const bool scaled = src.w != dst.w || src.h != dst.h;
  // Scaled across the target's edge a blended copy combines by the
  // unscaled arithmetic (>> 8), inside it by the modulating one (/ 255).
  const bool clipped =
      dst.x < 0 || dst.y < 0 || dst.x + dst.w > t.width || dst.y + dst.h > t.height;
  BlitOp op = BlitOp::kCopy;
  if (m.color || m.alpha || (blend && scaled && !clipped))
    op = BlitOp::kModulate;
  else if (blend)
    op = BlitOp::kAlpha;
  thread_local std::vector<int> col, row;
  col.resize(static_cast<std::size_t>(dst.w));
  row.resize(static_cast<std::size_t>(dst.h));
  MapTexels(src.x, src.w, dst.w, mirror_x, col.data());
  MapTexels(src.y, src.h, dst.h, mirror_y, row.data());
  switch (op) {
    case BlitOp::kCopy:
      CopyMapped(t, image, dst, col.data(), row.data());
      break;
    case BlitOp::kAlpha:
      if (src.w == dst.w && !mirror_x) {
        // Texels side by side as in the image: each row one run.
        const int i0 = std::max(0, -dst.x), i1 = std::min(dst.w, t.width - dst.x);
        const int j0 = std::max(0, -dst.y), j1 = std::min(dst.h, t.height - dst.y);
        for (int j = j0; i1 > i0 && j < j1; ++j)
          AlphaRun(t.pixels + static_cast<std::ptrdiff_t>(dst.y + j) * t.pitch + (dst.x + i0) * 4,
                   image.rgba + (static_cast<std::ptrdiff_t>(row[j]) * image.width + col[i0]) * 4,
                   i1 - i0);
        break;
      }
      BlitMapped(t, image, dst, col.data(), row.data(), AlphaPixel);
      break;
    case BlitOp::kModulate:
      BlitMapped(t, image, dst, col.data(), row.data(),
                 [&m](std::uint8_t* p, const std::uint8_t* s) { ModulatePixel(p, s, m); });
      break;
  }
  return true;
}

// A rectangle is filled blended whatever the draw's blend mode (at full
// alpha that is the same as replacing).
void RectFill(const SpanTarget& t, const DrawVertex (&v)[4]) {
  float left = v[0].x, top = v[0].y, right = v[0].x, bottom = v[0].y;
  for (const DrawVertex& d : v) {
    left = std::min(left, d.x), right = std::max(right, d.x);
    top = std::min(top, d.y), bottom = std::max(bottom, d.y);
  }
  const float fx = left, fy = top, fw = right - left, fh = bottom - top;
  IntRect r{static_cast<int>(fx), static_cast<int>(fy), std::max(static_cast<int>(fw), 1),
            std::max(static_cast<int>(fh), 1)};
  const int x0 = std::max(r.x, 0), x1 = std::min(r.x + r.w, t.width);
  const int y0 = std::max(r.y, 0), y1 = std::min(r.y + r.h, t.height);
  const std::uint8_t c[4] = {v[0].r, v[0].g, v[0].b, v[0].a};
  Modulation m;  // the fill's arithmetic is the modulating blit's
  m.blend = true;
  for (int y = y0; y < y1; ++y) {
    std::uint8_t* out = t.pixels + static_cast<std::ptrdiff_t>(y) * t.pitch;
    for (int x = x0; x < x1; ++x) ModulatePixel(out + x * 4, c, m);
  }
}

bool InRange(float f) {
  return std::isfinite(f) && std::fabs(f) < kMaxCoordinate;
}

// An axis-aligned rectangle with its corners in either turning order from
// any of them, not so far out that its pixel coordinates overflow.
bool AnyRectangle(const DrawVertex (&v)[4]) {
  for (const DrawVertex& d : v)
    if (!InRange(d.x) || !InRange(d.y)) return false;
  const bool side_x = v[0].x == v[1].x && v[2].x == v[3].x && v[1].y == v[2].y &&
                      v[3].y == v[0].y && v[0].x != v[2].x && v[0].y != v[2].y;
  const bool side_y = v[0].y == v[1].y && v[2].y == v[3].y && v[1].x == v[2].x &&
                      v[3].x == v[0].x && v[0].x != v[2].x && v[0].y != v[2].y;
  return side_x || side_y;
}

// The frame's form of an axis-aligned rectangle: corners top-left,
// top-right, bottom-right, bottom-left, the image along the same axes
// (either way round), not so far out that its pixel coordinates overflow.
bool FrameRectangle(const DrawVertex (&v)[4], bool textured) {
  if (!(v[0].x == v[3].x && v[1].x == v[2].x && v[0].y == v[1].y && v[2].y == v[3].y &&
        v[0].x < v[1].x && v[0].y < v[3].y))
    return false;
  for (const DrawVertex& d : v)
    if (!InRange(d.x) || !InRange(d.y)) return false;
  if (!textured) return true;
  for (const DrawVertex& d : v)
    if (!(d.u >= 0 && d.u <= 1 && d.v >= 0 && d.v <= 1)) return false;
  return v[0].u == v[3].u && v[1].u == v[2].u && v[0].v == v[1].v && v[2].v == v[3].v;
}

// --- Far shapes and the entry points ----------------------------------------

void DrawTriangle(const SpanTarget& target, const DrawVertex* const (&v)[3], const SpanImage* image,
                  bool blend) {
  const Point d[3] = {FixedPoint(*v[0]), FixedPoint(*v[1]), FixedPoint(*v[2])};
  if (image)
    BlitTextured(target, v, d, *image, blend);
  else
    FillSolid(target, v, d, blend);
}

DrawVertex Between(const DrawVertex& a, const DrawVertex& b, float t) {
  auto mix = [t](float p, float q) { return p + (q - p) * t; };
  auto mix8 = [t](std::uint8_t p, std::uint8_t q) {
    return static_cast<std::uint8_t>(
        std::lround(static_cast<float>(p) + static_cast<float>(q - p) * t));
  };
  return {mix(a.x, b.x),  mix(a.y, b.y),  mix8(a.r, b.r), mix8(a.g, b.g),
          mix8(a.b, b.b), mix8(a.a, b.a), mix(a.u, b.u),  mix(a.v, b.v)};
}

// A triangle reaching past the band of kGuard around the target, cut to it
// (each side of the band in turn) and drawn as a fan.
void DrawClipped(const SpanTarget& target, const DrawVertex* const (&v)[3], const SpanImage* image,
                 bool blend) {
  DrawVertex poly[9] = {*v[0], *v[1], *v[2]}, next[9];
  int n = 3;
  const float lo_x = -kGuard, hi_x = static_cast<float>(target.width) + kGuard;
  const float lo_y = -kGuard, hi_y = static_cast<float>(target.height) + kGuard;
  for (int side = 0; side < 4 && n > 0; ++side) {
    // Signed distance inside the side's line.
    auto inside = [side, lo_x, hi_x, lo_y, hi_y](const DrawVertex& p) {
      switch (side) {
        case 0:
          return p.x - lo_x;
        case 1:
          return hi_x - p.x;
        case 2:
          return p.y - lo_y;
        default:
          return hi_y - p.y;
      }
    };
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const DrawVertex& p = poly[i];
      const DrawVertex& q = poly[(i + 1) % n];
      const float dp = inside(p), dq = inside(q);
      if (dp >= 0) next[m++] = p;
      if ((dp >= 0) != (dq >= 0)) next[m++] = Between(p, q, dp / (dp - dq));
    }
    std::copy(next, next + m, poly);
    n = m;
  }
  for (int i = 1; i + 1 < n; ++i) {
    const DrawVertex* const fan[3] = {&poly[0], &poly[i], &poly[i + 1]};
    DrawTriangle(target, fan, image, blend);
  }
}

}  // namespace

void SpanClear(const SpanTarget& target, std::uint8_t r, std::uint8_t g, std::uint8_t b,
               std::uint8_t a) {
  if (target.width <= 0 || target.height <= 0) return;
  const std::uint8_t px[4] = {r, g, b, a};
  for (int x = 0; x < target.width; ++x) std::memcpy(target.pixels + x * 4, px, 4);
  for (int y = 1; y < target.height; ++y)
    std::memcpy(target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch, target.pixels,
                static_cast<std::size_t>(target.width) * 4);
}

void SpanTriangle(const SpanTarget& target, const DrawVertex& a, const DrawVertex& b,
                  const DrawVertex& c, const SpanImage* image, bool blend) {
  const DrawVertex* const v[3] = {&a, &b, &c};
  if (image && (!image->rgba || image->width <= 0 || image->height <= 0 ||
                image->width > kSpanMaxImageSide || image->height > kSpanMaxImageSide))
    image = nullptr;
  const float w = static_cast<float>(target.width), h = static_cast<float>(target.height);
  bool far = false;
  for (const DrawVertex* p : v) {
    if (!std::isfinite(p->x) || !std::isfinite(p->y)) return;
    far = far || p->x < -kGuard || p->y < -kGuard || p->x > w + kGuard || p->y > h + kGuard;
  }
  if (far)
    DrawClipped(target, v, image, blend);
  else
    DrawTriangle(target, v, image, blend);
}

bool SpanQuadCovers(const SpanTarget& target, const DrawVertex (&v)[4], const SpanImage* image,
                    bool blend) {
  if (blend || !image || !image->rgba || image->width <= 0 || image->height <= 0 ||
      image->width > kSpanMaxImageSide || image->height > kSpanMaxImageSide)
    return false;
  const bool one_color = SameColor(v[0], v[1]) && SameColor(v[0], v[2]) && SameColor(v[0], v[3]);
  if (!one_color || !FrameRectangle(v, true)) return false;
  // RectCopy's destination rectangle, which it writes wholly (no blending).
  int x, y, w, h;
  CentreSpan(v[0].x, v[2].x - v[0].x, x, w);
  CentreSpan(v[0].y, v[2].y - v[0].y, y, h);
  return x <= 0 && y <= 0 && static_cast<i64>(x) + w >= target.width &&
         static_cast<i64>(y) + h >= target.height;
}

void SpanQuad(const SpanTarget& target, const DrawVertex (&v)[4], const SpanImage* image,
              bool blend) {
  if (image && (!image->rgba || image->width <= 0 || image->height <= 0 ||
                image->width > kSpanMaxImageSide || image->height > kSpanMaxImageSide))
    image = nullptr;
  const bool one_color = SameColor(v[0], v[1]) && SameColor(v[0], v[2]) && SameColor(v[0], v[3]);
  // A rectangle of one colour is filled as one whichever corner comes
  // first; a textured one only in the frame's order (the image upright).
  if (one_color && !image && AnyRectangle(v)) {
    RectFill(target, v);
    return;
  }
  if (one_color && image && FrameRectangle(v, true) && RectCopy(target, v, *image, blend)) return;
  SpanTriangle(target, v[0], v[1], v[2], image, blend);
  SpanTriangle(target, v[0], v[2], v[3], image, blend);
}

}  // namespace rw
