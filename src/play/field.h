#pragma once
// Field: one level segment, 800 design units wide, laid by the play page
// with its centre at a design point. Its collision areas are scene objects
// with 2D colliders among its children; the figure's points and the ropes'
// tips are tested against them.

#include "play/line.h"
#include "stage/sprite.h"

class Field : public Sprite {
 public:
  // Drops the area list, then removes the segment's scene object (with the areas).
  void Dispose();

  // The segment's collision areas, children of its scene object, in layout order.
  SceneObjectList areas;
};
