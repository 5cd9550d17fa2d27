#pragma once
// One rope of the figure: ten point masses hanging from a hand point. Fired,
// its tip flies 18 design units per update toward the aim point
// (Human::xmouse, ymouse); if the tip lands on a collision area within its
// first 14 moves it sticks, the chain shortens to half and drags the hand
// onto its base for 30 updates, then lets go. Idle, it collapses onto the
// hand. Counters are in updates (game steps), positions in design units.

#include "play/line.h"

class Wire : public Line {
 public:
  // Builds the chain (points at (0, 0) ... (0, 9), each linked to the next at
  // rest length 1) and leaves the rope idle on the hand nhand.
  void init(VecPtr nhand, rw::Color ncolor);
  // Launches the tip toward (Human::xmouse, Human::ymouse) unless the rope
  // is flying or stuck. An aim point exactly on the tip gives no direction:
  // the rope stays as it is.
  void fire();
  // One simulation step (see the figure's update for where it runs).
  void update();
  // Lets the flying tip stick to a collision area (Line::HitTestObject).
  void hitTest(rw::GameObject* field, const SceneObjectList* fields);
  // Shifts every point without adding velocity.
  void trans(const Vec& v);
  // Adds v to every point's position: the next step carries it as velocity.
  void addForce(const Vec& v);
  Vec& handpos() const { return pts[0]; }
  Vec& top() const { return pts.back(); }
  void draw() { RenderLines(); }
  // Drops the points and the scene object.
  void Dispose();

  VecPtr hand;           // the figure's hand point, owned by the figure
  float size = 0.1f;     // scale of every rest length in the constraint pass
  float xtarget = 0;     // flying: x step per update; stuck: anchor x
  float ytarget = 0;     // flying: y step per update; stuck: anchor y
  int hit = 0;           // updates left holding the anchor; 0 when not stuck
  int fired = 0;         // 0 idle; 15 when fired, down by one per update; 999 stuck
  float maxsize = 0.1f;  // size when the tip stuck
};
