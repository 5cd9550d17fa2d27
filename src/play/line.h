#pragma once
// A polyline of point masses drawn in the line pass, and the hit test of a
// design point against collision areas. The rope and the figure derive
// from it; the figure's limbs are plain Lines without a scene object.

#include <vector>

#include "engine/math.h"
#include "engine/object_ref.h"
#include "play/scene_object_list.h"
#include "play/vec.h"
#include "stage/sprite.h"

class Line : public Sprite {
 public:
  // Draws the polyline with the current line pass (only inside it): a
  // lineWidth of exactly 1 draws thin lines, any other value quads whose
  // half-width is lineWidth / 450 world units, whatever the screen size.
  void RenderLines();
  // The same through the design points `at` instead of pts (where the
  // points are drawn between two game steps).
  void RenderLines(const std::vector<rw::Vec2>& at);
  // Vertex index in world units at the depth just in front of the camera's
  // near plane (read once, on the first call).
  rw::Vec3 GetPoint(int index);
  // A design point in world units, z = 0 (pos.z is ignored).
  static rw::Vec3 GetWorldPos(rw::Vec3 pos);
  // Whether the design point pos lies on Target or on one of Targets: the
  // first collider the engine's point query reports there is compared, and
  // only that one. Either may be absent (nullptr).
  static bool HitTestObject(rw::Vec3 pos, rw::GameObject* Target, const SceneObjectList* Targets);

  VecList pts;                  // vertices, design units, in drawing order
  rw::Color color{0, 0, 0, 1};  // colour of every segment

 protected:
  float lineWidth = 4;

 private:
  float NearClip();
  template <class PointAt>
  void RenderPath(int n, PointAt point_at);
  float nearClip = 0;
};
