#pragma once
// The scenery beside a page's 800 x 480 stage on a screen wider than 5:3:
// copies of the page's backdrop ("back") and of its row of ground blocks
// ("ground"), laid to the left and the right far enough to reach the
// screen's edges. The copies only show: they take no touches and catch no
// rope. The backdrop repeats every stage width, so a neighbouring page's
// copies land exactly on that page's own backdrop while pages slide.

#include <vector>

#include "engine/object_ref.h"

namespace rw {
class Engine;
class GameObject;
}  // namespace rw

class SideScenery {
 public:
  // Lays copies under `page` for `side` design units beside the stage on
  // each side (none for 0); copies laid for a wider side stay.
  void Extend(rw::GameObject* page, float side);
  // The copies laid so far (for the tests: none on a 5:3 screen).
  std::size_t size() const { return copies_.size(); }

 private:
  float covered_ = 0;    // design units beside the stage the copies reach
  int ground_laid_ = 0;  // ground blocks laid beyond the row, each side
  std::vector<rw::ObjectRef> copies_;
};
