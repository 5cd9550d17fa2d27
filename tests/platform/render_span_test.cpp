/*
 * Draws the same random shapes twice from the same starting pixels, once with SDL's software
 * renderer and once with the span functions, and requires equal bytes. Both draw into the one
 * surface that SdlReference owns: a case fills it, lets SDL draw, copies the result out, fills it
 * again and lets the span code draw. Shapes the span code declines are counted instead of
 * compared, and a limit on that count keeps it from passing by declining too much. The generators
 * have fixed seeds, so a reported case number can be run again.
 */
#include "platform/desktop/render_span.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <SDL.h>

namespace rw {
namespace {

// SDL's software renderer drawing into a surface of our own, the reference
// the span rasteriser must match byte for byte.
class SdlReference {
 public:
  // The renderer draws into the surface, so the surface is made first and freed last. If either
  // step fails renderer_ stays null; check ok() before calling the methods that use surface_
  // unconditionally.
  SdlReference(int w, int h) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  }
  ~SdlReference() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  // A copy would hold the same two pointers and free them a second time.
  SdlReference(const SdlReference&) = delete;
  SdlReference& operator=(const SdlReference&) = delete;
  bool ok() const { return renderer_ != nullptr; }
  // Points straight into the surface's memory, so the span code writes where SDL wrote. The target
  // must not be used after this object is gone.
  SpanTarget target() const {
    return {static_cast<std::uint8_t*>(surface_->pixels), surface_->w, surface_->h,
            surface_->pitch};
  }

  // Takes tightly packed rows of w * 4 bytes and needs h of them. Surface rows start pitch bytes
  // apart, which may be more than w * 4, hence a copy per row rather than one for the whole block.
  void Set(const std::vector<std::uint8_t>& pixels) {
    for (int y = 0; y < surface_->h; ++y)
      std::memcpy(static_cast<std::uint8_t*>(surface_->pixels) + y * surface_->pitch,
                  pixels.data() + static_cast<std::size_t>(y) * surface_->w * 4,
                  static_cast<std::size_t>(surface_->w) * 4);
  }
  std::vector<std::uint8_t> Get() const {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(surface_->w) * surface_->h * 4);
    for (int y = 0; y < surface_->h; ++y)
      std::memcpy(out.data() + static_cast<std::size_t>(y) * surface_->w * 4,
                  static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch,
                  static_cast<std::size_t>(surface_->w) * 4);
    return out;
  }

  // A null image draws with the vertex colours alone. The texture lives for one call, so no state
  // from an earlier case can reach the next.
  void Draw(const std::vector<DrawVertex>& v, const std::vector<int>& indices,
            const SpanImage* image, bool blend) {
    SDL_Texture* texture = nullptr;
    if (image) {
      texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                  image->width, image->height);
      SDL_UpdateTexture(texture, nullptr, image->rgba, image->width * 4);
      SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    }
    // SDL_RenderGeometry takes the blend mode from the texture when there is one and from the
    // renderer otherwise, so both are set.
    SDL_SetRenderDrawBlendMode(renderer_, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    std::vector<SDL_Vertex> sv;
    for (const DrawVertex& d : v) sv.push_back({{d.x, d.y}, {d.r, d.g, d.b, d.a}, {d.u, d.v}});
    SDL_RenderGeometry(renderer_, texture, sv.data(), static_cast<int>(sv.size()), indices.data(),
                       static_cast<int>(indices.size()));
    // SDL may queue draw commands. The flush makes the pixels land in the surface before Get()
    // reads them.
    SDL_RenderFlush(renderer_);
    if (texture) SDL_DestroyTexture(texture);
  }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

// Every value of a test comes from one generator, so adding, removing or reordering a draw changes
// all the cases after it.
struct Random {
  std::mt19937 gen;
  explicit Random(unsigned seed) : gen(seed) {}
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); }
  float Float(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(gen); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(gen); }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(Int(0, 255)); }
  // Mostly the values that take shortcuts (0 and 255), else anything.
  std::uint8_t Alpha() { return Chance(0.3) ? 255 : Chance(0.2) ? 0 : Byte(); }
};

// With opaque set, the fourth byte of each pixel is 255 and takes no number from the generator.
std::vector<std::uint8_t> RandomPixels(Random& rnd, int w, int h, bool opaque) {
  std::vector<std::uint8_t> p(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < p.size(); ++i)
    p[i] = (i % 4 == 3 && opaque) ? 255 : (i % 4 == 3 ? rnd.Alpha() : rnd.Byte());
  return p;
}

std::string Describe(const std::vector<DrawVertex>& v, const SpanImage* image, bool blend) {
  std::string s = std::string(image ? "textured " + std::to_string(image->width) + "x" +
                                          std::to_string(image->height)
                                    : "solid") +
                  (blend ? ", blended:" : ", opaque:");
  for (const DrawVertex& d : v)
    s += " (" + std::to_string(d.x) + ", " + std::to_string(d.y) + " rgba " + std::to_string(d.r) +
         " " + std::to_string(d.g) + " " + std::to_string(d.b) + " " + std::to_string(d.a) +
         " uv " + std::to_string(d.u) + " " + std::to_string(d.v) + ")";
  return s;
}

// The first differing pixel, or "" when the two are the same.
std::string FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                            int w) {
  // Compares byte by byte but reports the whole pixel; b must be at least as long as a. With w =
  // 96, a difference at byte 1001 is pixel 250, printed as (58, 2), and its four channels start at
  // byte 1000.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) {
      const std::size_t px = i / 4;
      const std::size_t at = px * 4;
      return "pixel (" + std::to_string(px % w) + ", " + std::to_string(px / w) + "): SDL " +
             std::to_string(a[at]) + " " + std::to_string(a[at + 1]) + " " +
             std::to_string(a[at + 2]) + " " + std::to_string(a[at + 3]) + ", span " +
             std::to_string(b[at]) + " " + std::to_string(b[at + 1]) + " " +
             std::to_string(b[at + 2]) + " " + std::to_string(b[at + 3]);
    }
  return "";
}

TEST(SpanRasteriser, RandomTrianglesGiveSdlsPixels) {
  constexpr int kW = 96, kH = 64;
  SdlReference sdl(kW, kH);
  ASSERT_TRUE(sdl.ok()) << SDL_GetError();
  Random rnd(12345);
  int failures = 0, left_to_sdl = 0;
  // Stops after five failures, since one fault in the rasteriser could otherwise report thousands
  // of cases.
  for (int n = 0; n < 4000 && failures < 5; ++n) {
    const bool textured = rnd.Chance(0.6);
    const bool blend = rnd.Chance(0.5);
    const int iw = rnd.Int(1, 40), ih = rnd.Int(1, 40);
    const std::vector<std::uint8_t> texels = RandomPixels(rnd, iw, ih, rnd.Chance(0.3));
    // Only points at texels, which must therefore outlive both draws.
    const SpanImage image{texels.data(), iw, ih};
    std::vector<DrawVertex> v(3);
    const bool uniform = rnd.Chance(0.5);
    const bool white = rnd.Chance(0.5);
    for (DrawVertex& d : v) {
      // Corners fall up to 20 pixels outside the target, so clipping at all four sides is
      // exercised.
      d.x = rnd.Float(-20, kW + 20);
      d.y = rnd.Float(-20, kH + 20);
      if (rnd.Chance(0.2)) d.x = static_cast<float>(static_cast<int>(d.x));
      d.u = rnd.Chance(0.3) ? static_cast<float>(rnd.Int(0, 1)) : rnd.Float(0, 1);
      d.v = rnd.Chance(0.3) ? static_cast<float>(rnd.Int(0, 1)) : rnd.Float(0, 1);
      // The first corner is visited first, so its colour is settled before the others copy it.
      // When white is set it keeps the colour DrawVertex starts with.
      if (uniform && &d != &v[0]) {
        d.r = v[0].r, d.g = v[0].g, d.b = v[0].b, d.a = v[0].a;
      } else if (!white) {
        d.r = rnd.Byte(), d.g = rnd.Byte(), d.b = rnd.Byte(), d.a = rnd.Alpha();
      }
    }
    const std::vector<std::uint8_t> before = RandomPixels(rnd, kW, kH, rnd.Chance(0.5));
    sdl.Set(before);
    sdl.Draw(v, {0, 1, 2}, textured ? &image : nullptr, blend);
    const std::vector<std::uint8_t> expected = sdl.Get();
    // Without this second fill the span code would draw over SDL's result, and blended cases would
    // start from different pixels.
    sdl.Set(before);
    if (!SpanHandles(v[0], v[1], v[2], textured ? &image : nullptr)) {
      ++left_to_sdl;
      continue;
    }
    SpanTriangle(sdl.target(), v[0], v[1], v[2], textured ? &image : nullptr, blend);
    const std::string diff = FirstDifference(expected, sdl.Get(), kW);
    if (!diff.empty()) {
      ++failures;
      ADD_FAILURE() << "case " << n << ": " << Describe(v, textured ? &image : nullptr, blend)
                    << ": " << diff;
    }
  }
  // At most 199 of the 4000 triangles, just under 5%, may be declined.
  EXPECT_LT(left_to_sdl, 200);
}

// Sprite quads as the frame builds them (corners top-left, top-right,
// bottom-right, bottom-left; triangles 0 1 2 and 0 2 3): where SDL might
// take the pair for a rectangle and copy it another way.
TEST(SpanRasteriser, AxisAlignedQuadsGiveSdlsPixels) {
  constexpr int kW = 120, kH = 80;
  SdlReference sdl(kW, kH);
  ASSERT_TRUE(sdl.ok()) << SDL_GetError();
  Random rnd(777);
  int failures = 0, left_to_sdl = 0;
  for (int n = 0; n < 3000 && failures < 5; ++n) {
    const bool textured = rnd.Chance(0.7);
    const bool blend = rnd.Chance(0.5);
    const int iw = rnd.Int(1, 50), ih = rnd.Int(1, 50);
    const std::vector<std::uint8_t> texels = RandomPixels(rnd, iw, ih, rnd.Chance(0.4));
    const SpanImage image{texels.data(), iw, ih};
    float x0 = rnd.Float(-30, kW), y0 = rnd.Float(-30, kH);
    if (rnd.Chance(0.3)) x0 = static_cast<float>(static_cast<int>(x0));
    // Truncates, then adds a half: 12.7 becomes 12.5. An edge on a half pixel is a tie, where a
    // small difference in rounding gains or loses a whole row.
    if (rnd.Chance(0.3)) y0 = static_cast<float>(static_cast<int>(y0)) + 0.5f;
    // At scale 1 the quad has exactly the image's size in pixels. At the other end, 50 texels at
    // scale 4 span 200 pixels, wider than the target.
    const float scale = rnd.Chance(0.3) ? 1.0f : rnd.Float(0.2f, 4.0f);
    const float x1 = x0 + static_cast<float>(iw) * scale, y1 = y0 + static_cast<float>(ih) * scale;
    // A 1 here swaps the coordinates of opposite edges, which mirrors the image along that axis.
    const float ut = rnd.Chance(0.2) ? 1.0f : 0.0f, vt = rnd.Chance(0.2) ? 1.0f : 0.0f;
    std::vector<DrawVertex> v = {{x0, y0, 255, 255, 255, 255, ut, vt},
                                 {x1, y0, 255, 255, 255, 255, 1 - ut, vt},
                                 {x1, y1, 255, 255, 255, 255, 1 - ut, 1 - vt},
                                 {x0, y1, 255, 255, 255, 255, ut, 1 - vt}};
    if (rnd.Chance(0.5)) {
      const std::uint8_t r = rnd.Byte(), g = rnd.Byte(), b = rnd.Byte(), a = rnd.Alpha();
      for (DrawVertex& d : v) d.r = r, d.g = g, d.b = b, d.a = a;
    }
    const bool fringe = rnd.Chance(0.3);
    if (fringe) {
      // A fringe: an edge's colour fading to nothing on the far side, the
      // corners in any order around the quad. SDL draws such a quad as
      // its two triangles.
      const std::uint8_t r = rnd.Byte(), g = rnd.Byte(), b = rnd.Byte();
      // At least 1, because the far corners get alpha 0: with 0 here too, all four corners would
      // be equal and nothing would fade.
      const std::uint8_t a = std::max<std::uint8_t>(1, rnd.Alpha());
      for (int k = 0; k < 4; ++k) v[k].r = r, v[k].g = g, v[k].b = b, v[k].a = k < 2 ? a : 0;
      // Changes one corner's green by a single step, such as 200 to 201, so the colour is only
      // nearly the same at all corners.
      if (rnd.Chance(0.3)) v[rnd.Int(0, 3)].g ^= 1;
      // Positions, texture coordinates and colours move together, so the shape stays put. An odd
      // shift makes the shared edge 0-2 run along the other diagonal, and the reversal below turns
      // the winding round.
      std::rotate(v.begin(), v.begin() + rnd.Int(0, 3), v.end());
      if (rnd.Chance(0.5)) std::reverse(v.begin(), v.end());
    }
    const std::vector<int> indices = {0, 1, 2, 0, 2, 3};
    const std::vector<std::uint8_t> before = RandomPixels(rnd, kW, kH, rnd.Chance(0.5));
    const SpanImage* img = textured ? &image : nullptr;
    sdl.Set(before);
    sdl.Draw(v, indices, img, blend);
    const std::vector<std::uint8_t> expected = sdl.Get();
    sdl.Set(before);
    const DrawVertex quad[4] = {v[0], v[1], v[2], v[3]};
    // Decides and draws in one call, unlike the triangle test, which asks SpanHandles first. After
    // false the surface is not compared.
    if (!SpanQuad(sdl.target(), quad, img, blend)) {
      EXPECT_FALSE(fringe) << "case " << n << ": a fringe is left to SDL";
      ++left_to_sdl;
      continue;
    }
    const std::string diff = FirstDifference(expected, sdl.Get(), kW);
    if (!diff.empty()) {
      ++failures;
      ADD_FAILURE() << "case " << n << ": " << Describe(v, img, blend) << ": " << diff;
    }
  }
  // Looser than for triangles: up to 999 of 3000 plain quads may be left to SDL, but no fringe.
  EXPECT_LT(left_to_sdl, 1000);
}

}  // namespace
}  // namespace rw
