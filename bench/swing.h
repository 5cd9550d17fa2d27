#pragma once
// The swing both physics scenes play (scenes.h): the collision areas, the
// body's start and the two shots of one cycle, in design units (y down).

namespace bench {

// 20 areas spread over three segments, as in play: floors, blocks, bars.
struct AreaBox {
  float left, top, w, h;
};
inline constexpr AreaBox kAreas[20] = {
    {0, 420, 800, 60},    {360, 330, 140, 40},  {80, 30, 640, 24},    {680, 200, 40, 220},
    {800, 430, 300, 50},  {1150, 300, 60, 180}, {1250, 60, 400, 30},  {1300, 380, 120, 20},
    {1500, 250, 80, 80},  {1650, 420, 300, 60}, {2000, 440, 400, 40}, {2050, 120, 200, 30},
    {2300, 320, 60, 60},  {2450, 50, 300, 20},  {2500, 400, 200, 80}, {2800, 420, 400, 60},
    {2900, 200, 50, 200}, {3050, 100, 250, 25}, {3250, 350, 100, 30}, {3400, 430, 600, 50},
};

// Steps into the cycle at which a rope is fired, and where it is aimed:
// first from the left hand (point 8), then from the right (point 7).
struct Shot {
  int step;
  float x, y;
};
inline constexpr Shot kShots[2] = {{1, 330, 50}, {60, 560, 50}};
inline constexpr float kStartX = 200, kStartY = 200;  // where the body's points are laid out from

// How deep the point (x, y) is inside the deepest area that holds it: the
// distance to that area's nearest edge; 0 outside every area. Both scenes
// measure their body points so (for Box2D, the circles' centres).
inline float DepthInAreas(float x, float y) {
  float deepest = 0;
  for (const AreaBox& a : kAreas) {
    const float dx = x - a.left < a.left + a.w - x ? x - a.left : a.left + a.w - x;
    const float dy = y - a.top < a.top + a.h - y ? y - a.top : a.top + a.h - y;
    const float depth = dx < dy ? dx : dy;
    if (depth > deepest) deepest = depth;
  }
  return deepest;
}

}  // namespace bench
