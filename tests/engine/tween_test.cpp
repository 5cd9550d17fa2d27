// Tweens: end values of each kind, delays, completions, replacement, shakes,
// and tweens whose object goes away.

#include "engine/tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace rw {
namespace {

using test::EngineTest;

// Tweens are started on objects in the fixture's engine, frames are run for a set time, and the
// object's position or scale is compared with what the tween should have reached by then.
// Completions are seen through Listener, a behaviour that turns each "Done" message into a string
// in a vector owned by the test. It holds only a pointer, so that vector must outlive the
// messages.
class Listener : public Behaviour {
 public:
  explicit Listener(std::vector<std::string>* got) {
    OnMessage("Done", [got](const Value& v) { got->push_back("Done:" + v.AsString()); });
  }
};

TEST(EaseTest, CurvesKeepTheirEndsAndShapes) {
  for (Ease e : {Ease::OutExpo, Ease::OutBack, Ease::InBack, Ease::Linear}) {
    EXPECT_NEAR(EaseProgress(e, 0), 0.0f, 1e-6f);
    EXPECT_EQ(EaseProgress(e, 1), 1.0f);
  }
  float peak = 0;
  // Samples the curve at 101 points to find its overshoot: OutBack passes the end by about a tenth
  // before it settles at 1.
  for (int i = 0; i <= 100; ++i) peak = std::max(peak, EaseProgress(Ease::OutBack, i / 100.0f));
  EXPECT_NEAR(peak, 1.1f, 0.01f);
  EXPECT_LT(EaseProgress(Ease::InBack, 0.3f), 0.0f);
  EXPECT_GT(EaseProgress(Ease::OutExpo, 0.3f), 0.85f);
  EXPECT_EQ(EaseFromName("easeOutBack"), Ease::OutBack);
  EXPECT_EQ(EaseFromName("easeInBack"), Ease::InBack);
  EXPECT_EQ(EaseFromName("linear"), Ease::Linear);
  EXPECT_EQ(EaseFromName("whatever"), Ease::OutExpo);
}

TEST_F(EngineTest, EachKindEndsExactlyOnItsEndValue) {
  struct Case {
    const char* what;
    TweenKind kind;
    TweenParams params;
    Vec3 first;  // the value right after the tween was made
    Vec3 end;
  };
  const Vec3 pos{1, 2, 3}, scale{2, 2, 1};
  // Axes left unset keep the object's own value, so y_only takes {1, 2, 3} to {1, 1.94, 3}.
  TweenParams y_only;
  y_only.y = 1.94f;
  TweenParams x_only;
  x_only.x = 4.8f;
  TweenParams all;
  all.Axes({0.1f, 0.1f, 0.1f});
  TweenParams zero;
  zero.Axes({0, 0, 0});
  zero.ease = Ease::InBack;
  const std::vector<Case> cases = {
      {"move-to y keeps x and z", TweenKind::MoveTo, y_only, pos, {1, 1.94f, 3}},
      {"move-from x starts there at once", TweenKind::MoveFrom, x_only, {4.8f, 2, 3}, pos},
      {"scale-from ends on the own scale", TweenKind::ScaleFrom, all, {0.1f, 0.1f, 0.1f}, scale},
      {"scale-to zero", TweenKind::ScaleTo, zero, scale, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* o = engine.CreateObject(c.what);
    o->SetPosition(pos);
    o->SetLocalScale(scale);
    TweenParams p = c.params;
    p.time = 0.5f;
    Tweens::Of(engine).Add(o, c.kind, p);
    const bool move = c.kind == TweenKind::MoveTo || c.kind == TweenKind::MoveFrom;
    EXPECT_EQ(move ? o->position() : o->localScale(), c.first);
    // The tween lasts 0.5 s: at 0.25 s it must still be under way, and at 0.55 s it must have
    // landed exactly and been removed.
    RunFor(0.25);
    EXPECT_NE(move ? o->position() : o->localScale(), c.end);
    RunFor(0.3);
    EXPECT_EQ(move ? o->position() : o->localScale(), c.end);
    EXPECT_EQ(Tweens::Of(engine).CountOn(o), 0u);
  }
}

// Delay and time add up to 0.8 s. The checks fall at 0.15 s (still held), 0.45 s (moving, no
// message yet), 0.85 s (at 2, one message) and 1.35 s (the message has not come twice).
TEST_F(EngineTest, DelayHoldsTheStartAndCompletionGoesToItsTarget) {
  std::vector<std::string> got;
  GameObject* page = engine.CreateObject("page");
  page->AddBehaviour<Listener>(&got);
  GameObject* box = engine.CreateObject("box");
  TweenParams p;
  p.x = 2;
  p.time = 0.6f;
  p.delay = 0.2f;
  p.oncomplete = "Done";
  p.oncompletetarget = page;
  p.oncompleteparams = "arg";
  MoveTo(box, p);
  RunFor(0.15);
  EXPECT_EQ(box->position().x, 0.0f);
  RunFor(0.3);
  EXPECT_GT(box->position().x, 0.0f);
  EXPECT_TRUE(got.empty());
  RunFor(0.4);
  EXPECT_EQ(box->position().x, 2.0f);
  EXPECT_EQ(got, std::vector<std::string>{"Done:arg"});
  RunFor(0.5);
  EXPECT_EQ(got.size(), 1u);
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(EngineTest, CompletionDefaultsToTheTweenedObject) {
  std::vector<std::string> got;
  GameObject* o = engine.CreateObject("o");
  o->AddBehaviour<Listener>(&got);
  TweenParams p;
  p.Axes({0, 0, 0});
  p.time = 0.1f;
  p.oncomplete = "Done";
  ScaleTo(o, p);
  RunFor(0.2);
  EXPECT_EQ(got, std::vector<std::string>{"Done:"});
}

// The target page outlives the tweened object and could still hear "Done", so an empty list shows
// that the completion was dropped, not merely left without a receiver.
TEST_F(EngineTest, DestroyedObjectEndsItsTweenQuietly) {
  std::vector<std::string> got;
  GameObject* page = engine.CreateObject("page");
  page->AddBehaviour<Listener>(&got);
  GameObject* o = engine.CreateObject("o");
  TweenParams p;
  p.x = 1;
  p.time = 0.3f;
  p.oncomplete = "Done";
  p.oncompletetarget = page;
  MoveTo(o, p);
  RunFor(0.1);
  engine.Destroy(o);
  RunFor(0.5);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(Tweens::Of(engine).size(), 0u);
  EXPECT_EQ(ErrorCount(), 0);
}

// The first move would have ended at 0.2 s and the run goes on to 0.35 s, so an empty list shows
// that a replaced tween does not send its completion. The count of 2 is one move and one scale.
TEST_F(EngineTest, NewTweenReplacesTheRunningOneOfItsKind) {
  std::vector<std::string> got;
  GameObject* o = engine.CreateObject("o");
  o->AddBehaviour<Listener>(&got);
  TweenParams down;
  down.y = -0.06f;
  down.time = 0.2f;
  down.oncomplete = "Done";
  MoveTo(o, down);
  RunFor(0.05);
  TweenParams back;
  back.y = 0;
  back.time = 0.2f;
  MoveTo(o, back);
  TweenParams grow;
  grow.Axes({2, 2, 2});
  grow.time = 0.2f;
  ScaleTo(o, grow);  // a scale tween runs beside the move
  EXPECT_EQ(Tweens::Of(engine).CountOn(o), 2u);
  RunFor(0.3);
  EXPECT_EQ(o->position().y, 0.0f);
  EXPECT_EQ(o->localScale(), (Vec3{2, 2, 2}));
  EXPECT_TRUE(got.empty());
}

TEST_F(EngineTest, ShakeStaysWithinItsAmountAndComesToRest) {
  GameObject* o = engine.CreateObject("o");
  o->SetLocalScale({1, 1, 1});
  TweenParams p;
  p.x = 0.25f;
  p.y = 0.25f;
  p.z = 0;
  p.time = 0.2f;
  ShakeScale(o, p);
  // A shake that did nothing would pass the bounds below, so at least one frame must show a
  // changed x.
  bool moved = false;
  for (int i = 0; i < 11; ++i) {
    RunFrames(1);
    const Vec3 s = o->localScale();
    EXPECT_LE(std::abs(s.x - 1), 0.25f);
    EXPECT_EQ(s.z, 1.0f);
    moved = moved || s.x != 1;
  }
  EXPECT_TRUE(moved);
  RunFor(0.1);
  EXPECT_EQ(o->localScale(), (Vec3{1, 1, 1}));
}

// Inactive time does not count: 0.5 s pass, more than the whole tween, and x stays 0. After 0.1 s
// active, a linear tween of 0.2 s is near 0.5, well inside the bounds.
TEST_F(EngineTest, TweenOnInactiveObjectWaitsForIt) {
  GameObject* o = engine.CreateObject("o");
  TweenParams p;
  p.x = 1;
  p.time = 0.2f;
  p.ease = Ease::Linear;
  MoveTo(o, p);
  o->SetActive(false);
  RunFor(0.5);
  EXPECT_EQ(o->position().x, 0.0f);
  o->SetActive(true);
  RunFor(0.1);
  EXPECT_GT(o->position().x, 0.2f);
  EXPECT_LT(o->position().x, 1.0f);
  RunFor(0.2);
  EXPECT_EQ(o->position().x, 1.0f);
}

}  // namespace
}  // namespace rw
