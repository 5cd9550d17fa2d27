#pragma once
// One engine frame as lists of coloured, textured triangles in the pixels of
// a target: the sprites of the scene through the main camera (by sorting
// layer, order and creation), with the immediate batches of the line pass
// between the "Scene" and "Figure" layers.
// Every render backend (SDL, WebGL) draws these lists in order, so all of
// them draw the same picture. Internal to platform/.

#include <cstdint>
#include <vector>

#include "engine/components.h"

namespace rw {

class Engine;

struct DrawVertex {
  float x = 0, y = 0;  // target pixels, origin top-left, y down
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  float u = 0, v = 0;  // texture coordinates, 0..1, v = 0 at the image's top row
};

struct DrawCall {
  bool textured = false;  // false: vertex colours only (the line pass)
  TextureId texture = 0;  // when textured
  bool blend = true;      // alpha blending; false replaces the target's pixels
  std::vector<DrawVertex> vertices;
  std::vector<int> indices;  // triangles, three indices each
};

class GameObject;

// A sprite in drawing order (scratch of BuildFrameGeometry).
struct SpriteItem {
  int layer;
  int order;
  std::uint64_t serial;
  const GameObject* object;
};

struct FrameGeometry {
  bool has_view = false;  // false: no usable main camera, only the clear colour
  Color background{0, 0, 0, 1};
  std::vector<DrawCall> calls;      // in drawing order
  std::vector<DrawCall> spare;      // calls not needed this frame, their storage kept
  std::vector<SpriteItem> sprites;  // kept for its storage: a steady frame allocates nothing
  int waiting_sprites = 0;  // left out: their image is not there yet (TextureStore::AddLater)
};

// Fills `out` (reusing its storage) with the engine's current frame for a
// target of width x height pixels.
void BuildFrameGeometry(const Engine& engine, int width, int height, FrameGeometry& out);

// A colour channel 0..1 as a byte; NaN and below 0 are 0, 1 and above 255.
std::uint8_t ColorByte(float c);

}  // namespace rw
