#pragma once
// The engine's built-in parts of a scene object: a sprite renderer, a 2D
// collider, a 3D box collider (buttons without a 2D collider) and a camera.
// All sizes are in the object's local units (world units before the
// object's scale); they take part in its world transform.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/math.h"

namespace rw {

// Index into the engine's texture store; 0 is a 1x1 white texture, so a
// renderer without a texture draws a flat rectangle in its colour.
using TextureId = std::uint32_t;

struct SpriteRenderer {
  TextureId texture = 0;
  Color color;  // the material colour, alpha included
  std::string sorting_layer = "Default";
  int sorting_order = 0;   // within the layer, lower first
  Vec2 size{1, 1};         // local units
  Vec2 pivot{0.5f, 0.5f};  // 0..1 of size, (0.5, 0.5) centres the sprite on the object
  bool flip_y = false;
};

struct BoxShape {
  Vec2 size{1, 1};  // local units
  Vec2 offset;      // centre relative to the object
};
struct CircleShape {
  float radius = 0.5f;  // local units, scaled by the larger scale axis
  Vec2 offset;
};
struct PolygonShape {
  std::vector<Vec2> points;  // local units, in order, closed implicitly
  Vec2 offset;
};

struct Collider2D {
  std::variant<BoxShape, CircleShape, PolygonShape> shape;
  bool enabled = true;
  std::uint64_t serial = 0;  // creation order, set by the engine; the point query's order
};

// A 3D box collider seen from the camera: a rectangle in x and y.
struct BoxCollider3D {
  Vec2 size{1, 1};
  Vec2 offset;
  bool enabled = true;
  std::uint64_t serial = 0;
};

struct Camera {
  float orthographic_size = 2.4f;  // half the visible height, world units
  float aspect = 800.0f / 480.0f;  // visible width / height
  float near_clip = 0.3f;          // world units
  Color background{0.1f, 0.1f, 0.12f, 1};
  // The part of the screen the camera draws into, as shares of its width
  // and height from the top-left corner (the whole screen by default);
  // the rest stays black, bars beside a picture of another shape.
  float rect_x = 0, rect_y = 0, rect_w = 1, rect_h = 1;
};

}  // namespace rw
