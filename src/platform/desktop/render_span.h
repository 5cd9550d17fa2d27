#pragma once
// The headless backend's own rasteriser: draws the triangles of a frame's
// draw calls into a 32-bit RGBA surface with exactly the pixels SDL's
// software renderer gives for the same SDL_RenderGeometry calls (its edge
// functions on half-pixel fixed point, its top-left fill rule, its texel
// rounding and its integer blend arithmetic), at a fraction of the cost:
// whole spans per row instead of three edge tests per pixel of the
// bounding box, texel coordinates stepped instead of divided, and no
// temporary surface for a blended triangle. Internal to platform/.

#include <cstdint>

#include "engine/render_geometry.h"

namespace rw {

// Pixels as bytes r, g, b, a; rows `pitch` bytes apart.
struct SpanTarget {
  std::uint8_t* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
};

struct SpanImage {
  const std::uint8_t* rgba = nullptr;  // width * height * 4 bytes, no padding
  int width = 0, height = 0;
};

// Fills the whole target with one colour (SDL_RenderClear).
void SpanClear(const SpanTarget& target, std::uint8_t r, std::uint8_t g, std::uint8_t b,
               std::uint8_t a);

// Whether SpanTriangle draws this triangle as SDL would. It does not for
// coordinates far outside any target (SDL's integer conversion overflows
// there) and for images too large for its 32-bit texel arithmetic; the
// caller hands those to SDL itself.
bool SpanHandles(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c,
                 const SpanImage* image);

// Draws one triangle, textured with `image` (nullptr: vertex colours only),
// replacing the target's pixels or blending over them.
void SpanTriangle(const SpanTarget& target, const DrawVertex& a, const DrawVertex& b,
                  const DrawVertex& c, const SpanImage* image, bool blend);

// Draws one quad of a draw call (corners in the frame's order, triangles
// 0 1 2 and 0 2 3) as SDL_RenderGeometry draws it, an axis-aligned
// rectangle of one colour the way SDL's rectangle copy and fill do. False,
// with nothing drawn, for a quad left to SDL: a mirrored image, any other
// axis-aligned form, or triangles SpanHandles refuses.
bool SpanQuad(const SpanTarget& target, const DrawVertex (&v)[4], const SpanImage* image,
              bool blend);

}  // namespace rw
