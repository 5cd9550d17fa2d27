/*
 * Moves points by their last displacement and then corrects linked pairs toward their rest
 * lengths. The link passes change only x and y, so each correction also becomes part of the
 * velocity that the next update reads.
 */
#include "play/vec.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

void Vec::addLink(Vec& other) {
  const float d = distance(other);
  const bool front = rw::Engine::Current().RandomRange(0, 10) > 4;
  links.push_back(&other);
  distances.push_back(d);
  if (front) {
    // Rotated into place rather than inserted: the same result, and
    // vector::insert at the front trips a false null-dereference warning.
    std::rotate(links.begin(), links.end() - 1, links.end());
    // Turned exactly as links was, because the passes pair the two lists by index.
    std::rotate(distances.begin(), distances.end() - 1, distances.end());
  }
}

float Vec::distance(const Vec& other) const {
  const float dx = x - other.x, dy = y - other.y;
  return std::sqrt(dx * dx + dy * dy);
}

void Vec::clearLinks() {
  links = {};
  distances = {};
}

// With x = 10, px = 8 and o = 0.9 the point moves 1.8 to 11.8, and px becomes 10.
void Vec::update(float o) {
  const float dx = (x - px) * o, dy = (y - py) * o;
  px = x;
  py = y;
  vx = dx;
  vy = dy;
  x += dx;
  y += dy;
}

// For points 4 apart and a distance of 2, k is -1, so each moves 1 inward.
void Vec::adjustUnit(Vec& other, float distance) {
  const float ex = other.x - x, ey = other.y - y;
  const float l = std::sqrt(ex * ex + ey * ey);
  if (l == 0) return;
  const float k = (distance - l) * 0.5f;
  x -= ex / l * k;
  y -= ey / l * k;
  other.x += ex / l * k;
  other.y += ey / l * k;
}

// With al = 1 only this point moves; with al = 0 only other does.
void Vec::adjustUnitRate(Vec& other, float distance, float al) {
  const float ex = other.x - x, ey = other.y - y;
  const float l = std::sqrt(ex * ex + ey * ey);
  if (l == 0) return;
  const float d = distance - l;
  x -= ex / l * d * al;
  y -= ey / l * d * al;
  other.x += ex / l * d * (1 - al);
  other.y += ey / l * d * (1 - al);
}

void Vec::adjustLinks() {
  for (std::size_t i = 0; i < links.size(); ++i) adjustUnit(*links[i], distances[i]);
}

void Vec::adjustLinks2(float scale) {
  for (std::size_t i = 0; i < links.size(); ++i) adjustUnit(*links[i], distances[i] * scale);
}
