/*
 * Draws a polyline through the engine's immediate mode and tests a design point against colliders.
 * Both RenderLines overloads hand RenderPath a function from index to world point, so the segment
 * drawing is written once whether the points come from pts or from the caller. They share the
 * depth that NearClip keeps.
 */
#include "play/line.h"

#include <cmath>

#include "engine/engine.h"
#include "stage/coordinate_system.h"

float Line::NearClip() {
  // Zero means "not read yet". The first result is kept, even the 0.00001 that comes of having no
  // camera, so the main camera belongs in place before the first draw.
  if (nearClip == 0) {
    const rw::GameObject* cam = rw::Engine::Current().main_camera();
    const float near_plane = cam && cam->camera() ? cam->camera()->near_clip : 0.0f;
    nearClip = near_plane + 0.00001f;
  }
  return nearClip;
}

rw::Vec3 Line::GetPoint(int index) {
  const float z = NearClip();
  const Vec& p = pts[static_cast<std::size_t>(index)];
  return {CoordinateSystem::FlashXToWorldX(p.x) / 100, CoordinateSystem::FlashYToWorldY(p.y) / 100,
          z};
}

rw::Vec3 Line::GetWorldPos(rw::Vec3 pos) {
  return {CoordinateSystem::FlashXToWorldX(pos.x) / 100,
          CoordinateSystem::FlashYToWorldY(pos.y) / 100, 0};
}

void Line::RenderLines() {
  const int n = static_cast<int>(pts.size());
  RenderPath(n, [this](int i) { return GetPoint(i); });
}

void Line::RenderLines(const std::vector<rw::Vec2>& at) {
  const float z = NearClip();
  const int n = static_cast<int>(at.size());
  RenderPath(n, [z, &at](int i) {
    const rw::Vec2 p = at[static_cast<std::size_t>(i)];
    return rw::Vec3{CoordinateSystem::FlashXToWorldX(p.x) / 100,
                    CoordinateSystem::FlashYToWorldY(p.y) / 100, z};
  });
}

template <class PointAt>
void Line::RenderPath(int n, PointAt point_at) {
  // Without two points there is no segment, and point_at(0) below would read past an empty list.
  if (n < 2) return;
  rw::Engine& engine = rw::Engine::Current();
  rw::Immediate& gl = engine.immediate();
  const float W = static_cast<float>(engine.screen().width);
  if (lineWidth != 1) {
    gl.Begin(rw::PrimitiveMode::Quads);
    // W cancels out: the default lineWidth of 4 gives 4 / 450, about 0.0089 to each side of the
    // centre line.
    const float h = lineWidth * (1 / W) * (W / 900) * 2;
    rw::Vec3 A = point_at(0);
    for (int i = 1; i < n; ++i) {
      const rw::Vec3 B = point_at(i);
      gl.SetColor(color);
      // The segment turned by a right angle: from (0, 0) to (3, 4) it is (4, -3), of length 5,
      // then scaled to length h.
      rw::Vec3 p{B.y - A.y, A.x - B.x, 0};
      const float len = std::sqrt(p.x * p.x + p.y * p.y);
      // Two equal points have no direction; the zero offset gives a quad without area instead of a
      // division by zero.
      p = len > 0 ? p * (h / len) : rw::Vec3{};
      gl.Quad(A - p, A + p, B + p, B - p);
      A = B;  // each point once: the end of this segment starts the next
    }
    gl.End();
  } else {
    gl.Begin(rw::PrimitiveMode::Lines);
    for (int i = 1; i < n; ++i) {
      gl.SetColor(color);
      gl.Vertex(point_at(i - 1));
      gl.Vertex(point_at(i));
    }
    gl.End();
  }
}

bool Line::HitTestObject(rw::Vec3 pos, rw::GameObject* Target, const SceneObjectList* Targets) {
  const rw::Vec3 o = GetWorldPos(pos);
  const rw::GameObject* g = rw::Engine::Current().OverlapPoint({o.x, o.y});
  if (!g) return false;
  if (Target && g == Target) return true;
  if (!Targets) return false;
  return Targets->Contains(g->ref());
}
