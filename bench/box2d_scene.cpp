// The figure's swing in Box2D (scenes.h), built to do what the figure does
// in play/human.cpp and play/wire.cpp with Box2D's own parts:
//
//   body     11 circles of equal mass where the figure's points start, on
//            10 rigid distance joints of the figure's link lengths; the
//            figure's damping (0.995 of the speed kept a step) and its
//            update's pushes (the head floats, the legs close in the air,
//            the neck is pushed away from the knees, the strides on the
//            ground, where the figure has no gravity) as changes of
//            velocity: a point the figure moves by d design units in a step
//            gains d per step of speed, as the figure's Verlet step turns a
//            move into speed. Friction 1 and no bounce: the figure's point
//            that hits an area stops.
//   ropes    10 light links each (a hundredth of a body point: the figure's
//            rope does not weigh on its hand) that collide with nothing, on
//            rope joints (no longer than their length, slack allowed). A
//            shot flies as the figure's tip does, 18 design units a step for
//            at most 14 steps, the chain's tip carried along, and sticks
//            where the tip is inside a box. Stuck, a spring from the hand to
//            the anchor pulls the hand in: its rest length shortens by
//            kReel a step (the figure's hand comes in about that fast), no
//            shorter than kShortestRope, and the rope never gets longer
//            than when it stuck; after 30 steps it lets go, as the figure's.
//
// A rigid joint shortened step by step would move the hand by position
// correction only, which gives Box2D's bodies no speed: the body would be
// dragged, not swung. The spring's pull is a force: the body swings.

#include <algorithm>
#include <cmath>

#include "scenes.h"
#include "swing.h"

namespace bench {
namespace {

constexpr float kBox2DScale = 1.0f / 30;  // metres per design unit
constexpr float kStepSeconds = 1.0f / 60;
// A push of one design unit in one step, as a change of velocity (m/s).
constexpr float kPush = kBox2DScale / kStepSeconds;

const float kPoints[11][2] = {{0, -10}, {0, -4},  {0, 16}, {-16, 0}, {16, 0}, {-4, 36},
                              {4, 36},  {-32, 0}, {32, 0}, {-4, 56}, {4, 56}};
const int kLinks[10][2] = {{0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5},
                           {2, 6}, {3, 7}, {4, 8}, {5, 9}, {6, 10}};
constexpr float kBodyRadius = 2;    // design units
constexpr float kRopeRest = 2;      // design units between rope links when idle
constexpr float kRopeMass = 0.01f;  // a rope link's mass, of a body point's
// Design units from the hand to the anchor, at the shortest: a stuck tip is
// at most one flight step (18) inside its block, so a rope no shorter than
// this never pulls the hand (radius 2) into the block it hangs from.
constexpr float kShortestRope = 24;
constexpr float kReel = 6;  // design units a step the spring's rest length shortens
// The spring's stiffness and damping as the frequency and damping ratio of
// the whole ragdoll's mass on it.
constexpr float kPullHertz = 2, kPullDamping = 1;
// The figure's gravity: 0.4 design units per step squared.
constexpr float kGravity = 0.4f * kPush / kStepSeconds;
// Box2D's damping keeps 1 / (1 + h c) of the speed a step: the figure's
// 0.995 (body) and 0.9 (ropes).
constexpr float kBodyDamping = (1 / 0.995f - 1) / kStepSeconds;
constexpr float kRopeDamping = (1 / 0.9f - 1) / kStepSeconds;

b2Vec2 Metres(float x, float y) {
  return {x * kBox2DScale, y * kBox2DScale};
}

// A rope joint: at most `length` long, slack allowed (the minimum first:
// the maximum is clamped to be no less than it).
void SetRopeLength(b2DistanceJoint* j, float length) {
  j->SetMinLength(0);
  j->SetMaxLength(length);
}

// The static body whose box contains the point, as the figure's point query.
class PointQuery : public b2QueryCallback {
 public:
  explicit PointQuery(b2Vec2 p) : p_(p) {}
  bool ReportFixture(b2Fixture* f) override {
    if (f->GetBody()->GetType() != b2_staticBody || !f->TestPoint(p_)) return true;
    body = f->GetBody();
    return false;
  }
  b2Body* body = nullptr;

 private:
  b2Vec2 p_;
};

}  // namespace

Box2DScene::Box2DScene(Box2DSettings settings) : settings_(settings), world_(b2Vec2(0, kGravity)) {
  // The figure never rests (it walks on the ground): neither does this body.
  world_.SetAllowSleeping(false);
  world_.SetContinuousPhysics(settings.continuous);
  for (int i = 0; i < 20; ++i) {
    const AreaBox& a = kAreas[i];
    b2BodyDef def;
    def.position = Metres(a.left + a.w / 2, a.top + a.h / 2);
    boxes_[i] = world_.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(a.w / 2 * kBox2DScale, a.h / 2 * kBox2DScale);
    boxes_[i]->CreateFixture(&box, 0);
  }
  auto dynamic = [&](float x, float y, bool part) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = Metres(kStartX + x, kStartY + y);
    def.fixedRotation = true;  // points, as the figure's
    def.linearDamping = part ? kBodyDamping : kRopeDamping;
    b2Body* body = world_.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = kBodyRadius * kBox2DScale;
    if (part) {
      b2FixtureDef fixture;
      fixture.shape = &circle;
      fixture.density = 1;
      fixture.friction = 1;
      fixture.restitution = 0;
      fixture.filter.groupIndex = -1;  // the figure's parts do not collide with each other
      body->CreateFixture(&fixture);
    } else {
      // No fixture at all: nothing to find in the broad phase.
      b2MassData mass;
      circle.ComputeMass(&mass, kRopeMass);
      mass.I = 0;
      body->SetMassData(&mass);
    }
    start_.push_back(body->GetPosition());
    return body;
  };
  auto join = [&](b2Body* a, b2Body* b) {
    b2DistanceJointDef def;
    def.Initialize(a, b, a->GetPosition(), b->GetPosition());
    return static_cast<b2DistanceJoint*>(world_.CreateJoint(&def));
  };
  for (int i = 0; i < 11; ++i) {
    parts_[i] = dynamic(kPoints[i][0], kPoints[i][1], true);
    ragdoll_mass_ += parts_[i]->GetMass();
  }
  for (const auto& l : kLinks) join(parts_[l[0]], parts_[l[1]]);
  ropes_[0].hand = 8;
  ropes_[1].hand = 7;
  for (Rope& rope : ropes_) {
    b2Body* previous = parts_[rope.hand];
    for (int i = 0; i < 10; ++i) {
      rope.links[i] = dynamic(kPoints[rope.hand][0],
                              kPoints[rope.hand][1] + static_cast<float>(i + 1) * kRopeRest, false);
      rope.joints[i] = join(previous, rope.links[i]);
      previous = rope.links[i];
    }
    SetLinkLength(rope, kRopeRest * kBox2DScale);
  }
  SetGround(false);
}

void Box2DScene::Respawn() {
  std::size_t i = 0;
  auto reset = [&](b2Body* b) {
    b->SetTransform(start_[i++], 0);
    b->SetLinearVelocity({0, 0});
  };
  for (b2Body* b : parts_) reset(b);
  for (Rope& rope : ropes_) {
    LetGo(rope);
    rope.flying = 0;
    for (b2Body* b : rope.links) reset(b);
  }
  on_ground_ = walk_state_ = 0;
  SetGround(false);
}

void Box2DScene::SetLinkLength(Rope& rope, float length) {
  for (b2DistanceJoint* j : rope.joints) SetRopeLength(j, length);
}

void Box2DScene::LetGo(Rope& rope) {
  if (rope.hold) world_.DestroyJoint(rope.hold);
  if (rope.tip_hold) world_.DestroyJoint(rope.tip_hold);
  rope.hold = nullptr;
  rope.tip_hold = nullptr;
  rope.stuck = 0;
  SetLinkLength(rope, kRopeRest * kBox2DScale);
}

void Box2DScene::Fire(Rope& rope, float aim_x, float aim_y) {
  if (rope.flying > 0 || rope.stuck > 0) return;
  rope.tip = parts_[rope.hand]->GetPosition();
  b2Vec2 d = Metres(aim_x, aim_y) - rope.tip;
  if (!(d.Normalize() > 0)) return;
  rope.step = (18 * kBox2DScale) * d;  // the figure's rope tip: 18 design units a step
  rope.flying = 14;
}

void Box2DScene::StepRope(Rope& rope) {
  if (rope.flying > 0) {
    --rope.flying;
    rope.tip += rope.step;
    // The chain follows its tip, paid out as far as the tip has got.
    b2Body* tip = rope.links[9];
    tip->SetTransform(rope.tip, 0);
    tip->SetLinearVelocity((1 / kStepSeconds) * rope.step);
    const float out = (rope.tip - parts_[rope.hand]->GetPosition()).Length();
    SetLinkLength(rope, std::max(out / 10, kRopeRest * kBox2DScale));
    PointQuery query(rope.tip);
    b2AABB box;
    box.lowerBound = rope.tip;
    box.upperBound = rope.tip;
    world_.QueryAABB(&query, box);
    if (!query.body) return;
    rope.flying = 0;
    rope.stuck = 30;
    rope.reach = out;
    tip->SetLinearVelocity({0, 0});
    b2RevoluteJointDef pin;
    pin.Initialize(tip, query.body, rope.tip);
    rope.tip_hold = world_.CreateJoint(&pin);
    b2DistanceJointDef pull;
    pull.Initialize(parts_[rope.hand], query.body, parts_[rope.hand]->GetPosition(), rope.tip);
    pull.minLength = 0;
    pull.maxLength = out;
    const float omega = 2 * b2_pi * kPullHertz;
    pull.stiffness = ragdoll_mass_ * omega * omega;
    pull.damping = 2 * ragdoll_mass_ * kPullDamping * omega;
    rope.hold = static_cast<b2DistanceJoint*>(world_.CreateJoint(&pull));
  }
  if (rope.stuck > 0) {
    --rope.stuck;
    const float pulled = static_cast<float>(30 - rope.stuck) * kReel * kBox2DScale;
    rope.hold->SetLength(std::max(rope.reach - pulled, kShortestRope * kBox2DScale));
    if (rope.stuck == 0) LetGo(rope);
  }
}

void Box2DScene::Nudge(int part, float dx, float dy) {
  b2Body* b = parts_[part];
  b->SetLinearVelocity(b->GetLinearVelocity() + b2Vec2(dx * kPush, dy * kPush));
}

void Box2DScene::SetGround(bool ground) {
  // On the ground the figure's points have no gravity (its strides push
  // the feet down); in the air the head has none and the neck 0.9.
  ground_gravity_ = ground;
  for (b2Body* b : parts_) b->SetGravityScale(ground ? 0.0f : 1.0f);
  if (!ground) {
    parts_[0]->SetGravityScale(0);
    parts_[1]->SetGravityScale(0.9f);
  }
}

bool Box2DScene::Touching() const {
  for (const b2Body* b : parts_)
    for (const b2ContactEdge* e = b->GetContactList(); e; e = e->next)
      if (e->contact->IsTouching()) return true;
  return false;
}

void Box2DScene::Animate() {
  // The figure's update, in design units a step (b = 40 there).
  if (Touching()) on_ground_ = 10;
  const bool ground = on_ground_ >= 1;
  if (ground) --on_ground_;
  if (ground != ground_gravity_) SetGround(ground);
  auto at = [this](int i) { return parts_[i]->GetPosition(); };
  const b2Vec2 v7 = parts_[7]->GetLinearVelocity(), v8 = parts_[8]->GetLinearVelocity();
  Nudge(7, 0.1f * v7.x / kPush, 0);
  Nudge(8, 0, 0.1f * v8.y / kPush);
  b2Vec2 e = at(6) - at(5);
  const bool legs = e.Normalize() > 0;
  if (ground) {
    auto stride = [&](int knee, int foot, int lifted_knee, int lifted_foot) {
      Nudge(knee, 0, 0.8f);
      Nudge(foot, 0, 2);
      Nudge(lifted_knee, 0.64f, -0.6f);
      Nudge(lifted_foot, 0, -0.4f);
      Nudge(1, 0, -0.8f);
      Nudge(2, 0, 0.8f);
    };
    if (walk_state_ <= 19)
      stride(6, 10, 5, 9);
    else if (walk_state_ <= 39)
      stride(5, 9, 6, 10);
    else
      walk_state_ = 0;
    ++walk_state_;
    const float s = 0.04f;
    Nudge(0, 0, -0.4f);
    Nudge(1, 0, -s);
    Nudge(5, -s, 0);
    Nudge(6, s, 0);
    Nudge(3, -0.004f, s);
    Nudge(4, 0.004f, s);
    Nudge(7, 0, -s);
    Nudge(8, 0, -s);
    Nudge(9, 0, 0.8f);
    Nudge(10, 0, 0.8f);
    if (legs) {
      Nudge(5, -e.x * s, -e.y * s);
      Nudge(6, e.x * s, e.y * s);
      Nudge(9, -e.x * s, -e.y * s);
      Nudge(10, e.x * s, e.y * s);
    }
  } else if (legs) {
    const float t = 0.04f;
    Nudge(6, -e.x * t, -e.y * t);
    Nudge(5, e.x * t, e.y * t);
    Nudge(9, e.x * t, e.y * t);
    Nudge(10, -e.x * t, -e.y * t);
  }
  b2Vec2 f = (at(2) - at(5)) + (at(2) - at(6));
  if (f.Normalize() > 0) Nudge(1, f.x * 0.2f, f.y * 0.2f);
}

void Box2DScene::Step() {
  const int c = static_cast<int>(steps_++ % kSwingCycle);
  if (c == 0) Respawn();
  for (int i = 0; i < 2; ++i)
    if (c == kShots[i].step) Fire(ropes_[i], kShots[i].x, kShots[i].y);
  for (Rope& rope : ropes_) StepRope(rope);
  Animate();
  world_.Step(kStepSeconds, settings_.velocity_iterations, settings_.position_iterations);
}

bool Box2DScene::Finite() const {
  for (const b2Body* b = world_.GetBodyList(); b; b = b->GetNext())
    if (!std::isfinite(b->GetPosition().x) || !std::isfinite(b->GetPosition().y)) return false;
  return true;
}

float Box2DScene::PartX(int i) const {
  return parts_[i]->GetPosition().x / kBox2DScale;
}

float Box2DScene::PartY(int i) const {
  return parts_[i]->GetPosition().y / kBox2DScale;
}

float Box2DScene::RopeX(int r, int i) const {
  const Rope& rope = ropes_[r];
  return (i == 0 ? parts_[rope.hand] : rope.links[i - 1])->GetPosition().x / kBox2DScale;
}

float Box2DScene::RopeY(int r, int i) const {
  const Rope& rope = ropes_[r];
  return (i == 0 ? parts_[rope.hand] : rope.links[i - 1])->GetPosition().y / kBox2DScale;
}

void Box2DScene::TrackPenetration() {
  for (const b2Body* part : parts_) {
    const b2Vec2 c = part->GetPosition();
    max_penetration_ =
        std::max(max_penetration_, DepthInAreas(c.x / kBox2DScale, c.y / kBox2DScale));
  }
}

}  // namespace bench
