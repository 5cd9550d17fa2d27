/*
 * Simulates a rope as integration, one link pass and then a tip rule chosen by state: idle, flying
 * or stuck. fire starts the flight, update counts it down and hitTest turns it into a hold, all
 * through the shared fired and hit counters.
 */
#include "play/wire.h"

#include <algorithm>
#include <cmath>

#include "play/human.h"

void Wire::init(VecPtr nhand, rw::Color ncolor) {
  color = ncolor;
  pts = VecList();
  pts.reserve(10);
  for (int i = 0; i < 10; ++i) pts.add(0, static_cast<float>(i));
  for (std::size_t i = 0; i + 1 < 10; ++i) pts[i].addLink(pts[i + 1]);
  hand = std::move(nhand);
  hit = 0;
  fired = 0;
  xtarget = 0;
  ytarget = 0;
  size = 0.1f;
  maxsize = 0.1f;
}

void Wire::fire() {
  if (fired > 0) return;
  const Vec& tip = top();
  const float dx = Human::xmouse - tip.x, dy = Human::ymouse - tip.y;
  const float L = std::sqrt(dx * dx + dy * dy);
  if (!(L > 0)) return;  // no direction to fly in
  size = 1;
  // An aim point 30 right and 40 down of the tip gives L = 50 and a step of (10.8, 14.4).
  xtarget = dx / L * 18;
  ytarget = dy / L * 18;
  hit = 0;
  fired = 15;
}

void Wire::update() {
  if (!(size > 0)) size = 0.0001f;
  for (const VecPtr& p : pts) {
    Vec& v = *p;
    const float dx = (v.x - v.px) * 0.9f, dy = (v.y - v.py) * 0.9f;
    v.px = v.x;
    v.py = v.y;
    v.vx = dx;
    v.vy = dy;
    v.x += dx;
    v.y += dy;
  }
  Vec& tip = top();
  Vec& base = handpos();
  // The link pass would drag the tip back; restoring it makes the chain follow the tip instead.
  const float tip_x = tip.x, tip_y = tip.y;
  for (const VecPtr& p : pts) p->adjustLinks2(size);
  tip.x = tip_x;
  tip.y = tip_y;
  if (fired <= 0) {
    size = 0.01f;
    tip.x = tip.x * 0.95f + base.x * 0.05f;
    tip.y = tip.y * 0.95f + base.y * 0.05f;
  } else {
    fired -= 1;
    if (hit > 0) {
      tip.x = xtarget;
      tip.y = ytarget;
      size = maxsize * 0.5f;
      hit -= 1;
      // Sticking set fired to 999 only to outlast the 30 held updates; clearing it here makes the
      // next update idle.
      if (hit == 0) fired = 0;
      // While stuck the hand follows the base, so the return skips the lines below that pin the
      // base to the hand.
      hand->adjustUnit(base, 0.1f);
      hand->x = base.x;
      hand->y = base.y;
      return;
    }
    size = std::min(size + 1, 10.0f);
    tip.x += xtarget;
    tip.y += ytarget;
    // Clears the tip's velocity, or the next integration would add to the fixed flight step.
    tip.px = tip.x;
    tip.py = tip.y;
  }
  base.x = hand->x;
  base.y = hand->y;
}

void Wire::hitTest(rw::GameObject* field, const SceneObjectList* fields) {
  if (hit > 0) return;
  // 15 means fired but not yet moved by update.
  if (fired == 0 || fired > 14) return;
  const Vec& tip = top();
  if (HitTestObject({tip.x, tip.y, 0}, field, fields)) {
    hit = 30;
    fired = 999;
    xtarget = tip.x;
    ytarget = tip.y;
    maxsize = size;
  }
}

void Wire::trans(const Vec& v) {
  for (const VecPtr& p : pts) {
    p->x += v.x;
    p->y += v.y;
    p->px += v.x;
    p->py += v.y;
  }
}

void Wire::addForce(const Vec& v) {
  for (const VecPtr& p : pts) {
    p->x += v.x;
    p->y += v.y;
  }
}

void Wire::Dispose() {
  pts = VecList();
  Sprite::Dispose();
}
