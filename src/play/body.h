#pragma once
// A limb of the figure: a polyline without a scene object, re-pointed every
// frame at a fresh list of vertices.

#include "play/line.h"

class body : public Line {
 public:
  // Draws Points (the list itself, not a copy) at width Width from now on.
  void reset(VecList Points, float Width) {
    pts = std::move(Points);
    lineWidth = Width;
  }
  void draw() { RenderLines(); }
  // A limb has no scene object: only its list goes.
  void Dispose() { pts = VecList(); }
  float width() const { return lineWidth; }
};
