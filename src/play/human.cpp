/*
 * Simulates and draws a jointed figure with a rope on each hand. hitTest() backs points out of the
 * areas and sets a countdown, by which update() chooses between walking pushes and falling;
 * update() then moves the points, corrects the links and records the positions in motion. draw()
 * reads that record by index to place limbs, ropes and head between steps. init() has to run
 * first, as it makes the points and ropes the rest works on; after Dispose() the empty list makes
 * update() and draw() return at once.
 */
#include "play/human.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "stage/coordinate_system.h"
#include "stage/screen_adaptation.h"

thread_local float Human::xmouse = 0;
thread_local float Human::ymouse = 0;

// The aim is thread-local, so this clears it for the calling thread only.
void Human::ResetStatics() {
  xmouse = 0;
  ymouse = 0;
}

namespace {

// The unit vector from a to b into (ex, ey); false when a and b coincide
// (no direction), and the rule that needs it is skipped for this update.
bool UnitVector(const Vec& a, const Vec& b, float& ex, float& ey) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  if (!(len > 0)) return false;
  ex = dx / len;
  ey = dy / len;
  return true;
}

}  // namespace

Wire* Human::MakeWire(Vec& hand_point) {
  rw::GameObject* o = gameObject()->engine().Instantiate(Wire_link, gameObject());
  Wire* w = o ? o->GetBehaviour<Wire>() : nullptr;
  // init() uses both ropes right after making them, so a failed template is replaced by a bare
  // object carrying a Wire instead of returning null.
  if (!w) {
    rw::LogError("figure", "template '" + Wire_link + "' makes no rope");
    if (o) o->engine().Destroy(o);
    o = gameObject()->engine().CreateObject("Wire", gameObject());
    w = o->AddBehaviour<Wire>();
  }
  // The caller passes a reference but the rope takes the list's own pointer, so it is found by
  // address; a point outside pts would leave it empty.
  VecPtr hand;
  for (const VecPtr& p : pts)
    if (p.get() == &hand_point) hand = p;
  w->init(hand, {1, 1, 1, 1});
  return w;
}

void Human::init() {
  pts = VecList();
  size = 4;
  // At size 4 the neck is at y -4, the hip at 16, the knees at 36 and the feet at 56, with the
  // hands at x -32 and 32.
  const float s = size;
  pts.reserve(11);
  pts.add(0, -10);
  pts.add(0, -s);
  pts.add(0, s * 4);
  pts.add(-s * 4, 0);
  pts.add(s * 4, 0);
  pts.add(-s, s * 4 + s * 5);
  pts.add(s, s * 9);
  pts.add(-s * 8, 0);
  pts.add(s * 8, 0);
  pts.add(-s, s * 4 + s * 10);
  pts.add(s, s * 14);
  const int links[10][2] = {{0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5},
                            {2, 6}, {3, 7}, {4, 8}, {5, 9}, {6, 10}};
  for (const auto& l : links)
    pts[static_cast<std::size_t>(l[0])].addLink(pts[static_cast<std::size_t>(l[1])]);
  left_wire = MakeWire(left_hand());
  right_wire = MakeWire(right_hand());
  left_wire->trans(left_hand());
  right_wire->trans(right_hand());
  walk_state = 0;
  on_the_ground = 0;
  use_left = true;
  rw::GameObject* head = gameObject()->engine().Instantiate(Body2_link, gameObject());
  part10 = head ? head->GetBehaviour<Body2>() : nullptr;
  if (part10) {
    part10->init(0);
  } else {
    // Unlike a rope, a failed head gets no replacement: part10 stays null and the figure goes on
    // without one.
    rw::LogError("figure", "template '" + Body2_link + "' makes no head");
    if (head) head->engine().Destroy(head);
  }
  for (auto* part : {&part1, &part2, &part3, &part4, &part5, &part6, &part7})
    *part = std::make_unique<body>();
}

void Human::trans(const Vec& v) {
  motion.Clear();  // a jump, not a motion to draw between
  for (const VecPtr& p : pts) {
    p->x += v.x;
    p->y += v.y;
    // px and py move along with x and y, so the difference between them is unchanged; addForce()
    // leaves them behind, which is what adds velocity.
    p->px += v.x;
    p->py += v.y;
  }
  if (left_wire) left_wire->trans(v);
  if (right_wire) right_wire->trans(v);
}

void Human::addForce(const Vec& v) {
  for (const VecPtr& p : pts) {
    p->x += v.x;
    p->y += v.y;
  }
}

void Human::adjust() {
  for (const VecPtr& p : pts) p->adjustLinks();
}

void Human::hitTest(rw::GameObject* field, const SceneObjectList* fields) {
  if (left_wire) left_wire->hitTest(field, fields);
  if (right_wire) right_wire->hitTest(field, fields);
  if (pts.empty()) return;
  const Vec& hip = pts[2];
  for (const VecPtr& ptr : pts) {
    Vec& p = *ptr;
    if (!HitTestObject({p.x, p.y, 0}, field, fields)) continue;
    // Each hit renews the count and update() takes one off, so ground mode holds for ten updates
    // after the last hit.
    on_the_ground = 10;
    p.x -= p.vx;
    p.y -= p.vy;
    for (int k = 0; k <= 10; ++k) {
      if (!HitTestObject({p.x, p.y, 0}, field, fields)) break;
      float u = p.vx * 0.1f, w = p.vy * 0.1f;
      // Six passes back out along the velocity alone; from the seventh, a tenth of the distance to
      // the hip is added. A point 20 right of the hip with vx 5 first steps back to 15, is at 12
      // after six passes, and the seventh moves it by 0.5 + 1.2 to 10.3.
      if (k >= 6) {
        u += (p.x - hip.x) * 0.1f;
        w += (p.y - hip.y) * 0.1f;
      }
      p.x -= u;
      p.px -= u;
      p.y -= w;
      p.py -= w;
    }
  }
}

void Human::update() {
  if (pts.size() != 11) return;  // disposed
  const float b = size * 10;
  adjust();
  if (left_wire) left_wire->update();
  if (right_wire) right_wire->update();
  const bool ground = on_the_ground >= 1;
  if (ground) on_the_ground -= 1;
  Vec& p0 = pts[0];
  Vec& p1 = pts[1];
  Vec& p2 = pts[2];
  Vec& p3 = pts[3];
  Vec& p4 = pts[4];
  Vec& p5 = pts[5];
  Vec& p6 = pts[6];
  Vec& p7 = pts[7];
  Vec& p8 = pts[8];
  Vec& p9 = pts[9];
  Vec& p10 = pts[10];
  p7.x += p7.vx * 0.1f;
  p8.y += p8.vy * 0.1f;
  float ex = 0, ey = 0;
  if (ground) {
    // One stride: the leg of knee and foot pushes down, the other leg
    // lifts and swings forward; the two halves of the cycle exchange the
    // legs (points 5 and 9, 6 and 10).
    auto stride = [&](Vec& knee, Vec& foot, Vec& lifted_knee, Vec& lifted_foot) {
      knee.y += 0.02f * b;
      foot.y += 0.05f * b;
      lifted_knee.y -= 0.015f * b;
      lifted_foot.y -= 0.01f * b;
      lifted_knee.x += 0.02f * b * 0.8f;
      p1.y -= 0.02f * b;
      p2.y += 0.02f * b;
    };
    if (walk_state <= 19) {
      stride(p6, p10, p5, p9);
    } else if (walk_state <= 39) {
      stride(p5, p9, p6, p10);
    } else {
      // At 40 the count restarts without a stride in this update and leaves as 1, so later cycles
      // have 19 updates of the first stride, 20 of the second and one of none.
      walk_state = 0;
    }
    walk_state += 1;
    p0.y -= 0.01f * b;
    const float s = 0.001f * b;
    p1.y -= s;
    p5.x -= s;
    p6.x += s;
    p3.y += s;
    p4.y += s;
    p7.y -= s;
    p8.y -= s;
    p9.y += 0.02f * b;
    p10.y += 0.02f * b;
    p3.x -= 0.0001f * b;
    p4.x += 0.0001f * b;
    // Pushes the knees and feet of the two legs apart along the line between the knees; the
    // airborne branch draws them together by the same amount.
    if (UnitVector(p5, p6, ex, ey)) {
      p6.x += ex * s;
      p6.y += ey * s;
      p5.x -= ex * s;
      p5.y -= ey * s;
      p9.x -= ex * s;
      p9.y -= ey * s;
      p10.x += ex * s;
      p10.y += ey * s;
    }
  } else {
    // At size 4 every point falls by 0.4; the next two lines cancel that for the head and leave
    // the neck 0.36.
    for (const VecPtr& p : pts) p->y += 0.01f * b;
    p0.y -= 0.01f * b;
    p1.y -= 0.001f * b;
    if (UnitVector(p5, p6, ex, ey)) {
      const float t = 0.001f * b;
      p6.x -= ex * t;
      p6.y -= ey * t;
      p5.x += ex * t;
      p5.y += ey * t;
      p9.x += ex * t;
      p9.y += ey * t;
      p10.x -= ex * t;
      p10.y -= ey * t;
    }
  }
  // Posture: f = (hip - knee 5) + (hip - knee 6), pushed onto the neck.
  const float fx = (p2.x - p5.x) + (p2.x - p6.x), fy = (p2.y - p5.y) + (p2.y - p6.y);
  // With the hip at (0, 16) and the knees at (-4, 36) and (4, 36), f is (0, -40) and the neck
  // moves up by 0.2. A zero f has no direction and is skipped.
  const float flen = std::sqrt(fx * fx + fy * fy);
  if (flen > 0) {
    p1.x += fx / flen * 0.005f * b;
    p1.y += fy / flen * 0.005f * b;
  }
  for (const VecPtr& p : pts) p->update(0.995f);
  adjust();
  KeepForDrawing();
}

void Human::KeepForDrawing() {
  motion.Stepped(gameObject()->engine().precise_time());
  // Body, left rope, right rope is the index order draw() reads back; a missing rope takes no
  // place in either.
  for (const VecPtr& p : pts) motion.Add(p->x, p->y);
  for (const Wire* w : {left_wire, right_wire})
    if (w)
      for (const VecPtr& p : w->pts) motion.Add(p->x, p->y);
}

void Human::fire() {
  Wire* w = use_left ? left_wire : right_wire;
  if (w) w->fire();
  use_left = !use_left;
}

void Human::FireAtPointer(rw::Engine& engine) {
  const rw::PointerState& pointer = engine.pointer();
  const rw::Vec3 w = engine.ScreenToWorldPoint({pointer.x, pointer.y, 0});
  xmouse = CoordinateSystem::WorldXToFlashX(w.x * 100);
  ymouse = CoordinateSystem::WorldYToFlashY(w.y * 100);
  fire();
}

void Human::draw() {
  if (!ScreenAdaptation::CanDraw || pts.size() != 11) return;
  // Where the points stand at this picture's time: between the last two
  // steps once there are two, else where they are.
  const std::size_t wire_points =
      (left_wire ? left_wire->pts.size() : 0) + (right_wire ? right_wire->pts.size() : 0);
  // If the counts differ, for instance because a rope's list changed length since the last update,
  // the recorded indexes no longer match, so the points are drawn where they stand.
  const bool blended = motion.size() == 11 + wire_points;
  const float alpha = blended ? motion.Alpha(gameObject()->engine()) : 1;
  auto at = [&](std::size_t i, const Vec& p) {
    return blended ? motion.At(i, alpha) : rw::Vec2{p.x, p.y};
  };
  struct Limb {
    body* part;
    int count;
    int points[3];
    float width;
  };
  const Limb limbs[] = {
      {part1.get(), 2, {0, 1, 0}, size + 4}, {part3.get(), 2, {1, 2, 0}, size * 4},
      {part4.get(), 3, {1, 3, 7}, size * 2}, {part5.get(), 3, {1, 4, 8}, size * 2},
      {part6.get(), 3, {2, 5, 9}, size * 2}, {part7.get(), 3, {2, 6, 10}, size * 2},
  };
  for (const Limb& limb : limbs) {
    if (!limb.part) continue;
    // The limb's list of the last frame is this figure's own, so it is
    // refilled in place (a steady frame allocates nothing); a fresh list
    // only when its length does not fit.
    VecList snapshot = limb.part->pts;
    if (snapshot.size() != static_cast<std::size_t>(limb.count)) {
      snapshot = VecList();
      snapshot.reserve(static_cast<std::size_t>(limb.count));
      for (int k = 0; k < limb.count; ++k) snapshot.add(0, 0);
    }
    for (int k = 0; k < limb.count; ++k) {
      const auto i = static_cast<std::size_t>(limb.points[k]);
      const rw::Vec2 p = at(i, pts[i]);
      snapshot[static_cast<std::size_t>(k)] = Vec(p.x, p.y);
    }
    limb.part->reset(snapshot, limb.width);
    limb.part->draw();
  }
  std::size_t next = 11;
  for (Wire* w : {left_wire, right_wire}) {
    if (!w) continue;
    drawn_.resize(w->pts.size());
    for (std::size_t k = 0; k < drawn_.size(); ++k) drawn_[k] = at(next + k, w->pts[k]);
    next += drawn_.size();
    w->RenderLines(drawn_);
  }
  // Without a blend the head stays where draw2() put it.
  if (part10 && blended) {
    const rw::Vec2 head = motion.At(0, alpha);
    gameObject()->engine().DrawAt(part10->gameObject(),
                                  {CoordinateSystem::FlashXToWorldX(head.x) / 100,
                                   CoordinateSystem::FlashYToWorldY(head.y) / 100, 0});
  }
}

void Human::draw2() {
  if (part10 && !pts.empty()) part10->SetFlashPostion(pts[0].x, pts[0].y);
}

void Human::Dispose() {
  if (part10) part10->Dispose();
  part10 = nullptr;
  // The flag belongs to ScreenAdaptation, not to this figure, so while it is false draw() does
  // nothing for any Human.
  ScreenAdaptation::CanDraw = false;
  if (left_wire) left_wire->Dispose();
  if (right_wire) right_wire->Dispose();
  left_wire = right_wire = nullptr;
  for (auto* part : {&part1, &part2, &part3, &part4, &part5, &part6, &part7})
    if (*part) (*part)->Dispose();
  pts = VecList();
  Line::Dispose();
}
