#pragma once
// The game's software rasteriser: draws the triangles and rectangles of a
// frame's draw calls into a 32-bit surface in memory, by whole spans per
// row (edge functions on half-pixel fixed point with a top-left fill rule,
// texel coordinates interpolated in integers, integer blend arithmetic),
// so a picture is the same bytes on every machine and build. Its pictures
// are defined by the golden images of tests/platform/render_span_test.cpp
// and render_test.cpp. Standard library only (and SSE2's intrinsics where
// the compiler has them).
//
// The four bytes of a pixel are the image's channel order (r, g, b, a for
// the game's images); a target of another order gets its images and
// colours in that order (render_frame.h swaps them): nothing here but the
// alpha in the fourth byte tells channels apart.

#include <cstdint>

#include "engine/render_geometry.h"

namespace rw {

// Pixels of four bytes; rows `pitch` bytes apart.
struct SpanTarget {
  std::uint8_t* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
};

struct SpanImage {
  const std::uint8_t* rgba = nullptr;  // width * height * 4 bytes, no padding
  int width = 0, height = 0;
};

// The largest image side that is drawn textured: the texel arithmetic
// stays inside 64 bits. A larger image draws as its vertex colours.
constexpr int kSpanMaxImageSide = 1 << 24;

// Fills the whole target with one colour.
void SpanClear(const SpanTarget& target, std::uint8_t r, std::uint8_t g, std::uint8_t b,
               std::uint8_t a);

// Draws one triangle, textured with `image` (nullptr: vertex colours only),
// replacing the target's pixels or blending over them. Any corners: a
// triangle reaching far past the target is cut to a band around it first,
// one with a corner that is not a finite number is not drawn. Texture
// coordinates outside 0..1 take the image's edge.
void SpanTriangle(const SpanTarget& target, const DrawVertex& a, const DrawVertex& b,
                  const DrawVertex& c, const SpanImage* image, bool blend);

// Draws one quad of a draw call (corners in the frame's order, triangles
// 0 1 2 and 0 2 3). An axis-aligned rectangle of one colour in the frame's
// corner order is copied or filled as a rectangle (nearest texel from half
// a step in, the image mirrored where its coordinates run backwards), any
// other quad as its two triangles.
void SpanQuad(const SpanTarget& target, const DrawVertex (&v)[4], const SpanImage* image,
              bool blend);

// Whether SpanQuad with these arguments writes every pixel of the target
// whatever was there before (an unblended rectangle over all of it), so
// that clearing the target first would change nothing.
bool SpanQuadCovers(const SpanTarget& target, const DrawVertex (&v)[4], const SpanImage* image,
                    bool blend);

}  // namespace rw
