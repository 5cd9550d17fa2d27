#pragma once
// The figure's head: a display object that puts one head template into the
// scene as its child.

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "stage/sprite.h"

class Body2 : public Sprite {
 public:
  // Instantiates Body_link[index] under this object into PartObj; an index
  // outside Body_link is logged and instantiates nothing.
  void init(int index);
  void draw(float xx, float yy) { SetFlashPostion(xx, yy); }

  std::vector<std::string> Body_link;  // head template names; the figure uses entry 0
  rw::ObjectRef PartObj;               // the instantiated head
};
