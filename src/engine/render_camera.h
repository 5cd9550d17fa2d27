#pragma once
// The main camera's view as the render backends use it: world units to the
// pixels of a target, the same mapping as Engine::WorldToScreenPoint when
// the target has the screen's size.

#include "engine/math.h"

namespace rw {

class Engine;

struct CameraView {
  Vec2 centre;           // world units
  float half_width = 4;  // world units
  float half_height = 2.4f;
  float width = 800;  // target pixels
  float height = 480;

  // Pixels, origin top-left, y down.
  Vec2 ToPixels(Vec2 world) const {
    return {(world.x - centre.x) / half_width * 0.5f * width + 0.5f * width,
            (centre.y - world.y) / half_height * 0.5f * height + 0.5f * height};
  }
};

// The main camera's view into a target of width x height pixels; false when
// there is no main camera or its size is not usable.
bool MainCameraView(const Engine& engine, float width, float height, CameraView& out);

}  // namespace rw
