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
  float width = 800;  // pixels of the camera's rectangle in the target
  float height = 480;
  float left = 0;  // target pixels left of and above that rectangle
  float top = 0;

  // Pixels, origin top-left, y down.
  Vec2 ToPixels(Vec2 world) const {
    return {left + (world.x - centre.x) / half_width * 0.5f * width + 0.5f * width,
            top + (centre.y - world.y) / half_height * 0.5f * height + 0.5f * height};
  }
  // Whether the camera's rectangle leaves bars in a target of that size.
  bool HasBars(float target_width, float target_height) const {
    return left > 0.5f || top > 0.5f || width < target_width - 0.5f ||
           height < target_height - 0.5f;
  }
};

// The main camera's view into a target of width x height pixels (into its
// rectangle of that target); false when there is no main camera or its
// size is not usable.
bool MainCameraView(const Engine& engine, float width, float height, CameraView& out);

}  // namespace rw
