// The rope and the stick figure, in a real engine with the sandbox's
// templates and collision areas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "play/human.h"
#include "play/sandbox.h"
#include "play/wire.h"
#include "stage/coordinate_system.h"
#include "stage/screen_adaptation.h"
#include "support/engine_fixture.h"

namespace {

class FigureTest : public rw::test::EngineTest {
 protected:
  // The statics outlive a single test, so they are reset before anything reads them. The templates
  // must be registered before MakeFigure can instantiate "Human".
  FigureTest() {
    ScreenAdaptation::ResetStatics();
    CoordinateSystem::ResetStatics();
    Human::ResetStatics();
    RegisterFigureTemplates(engine);
    MakeSandboxCamera(engine);
  }
  ~FigureTest() override {
    ScreenAdaptation::ResetStatics();
    Human::ResetStatics();
  }

  // A rope hanging from its own hand point at design (0, 0).
  Wire* MakeRope() {
    // The rope and the test share this one point: tests pin the hand by writing to it, and see the
    // rope drag it by reading it. Each call puts a new point in the member.
    hand = std::make_shared<Vec>(0, 0);
    Wire* w = engine.CreateObject("rope")->AddBehaviour<Wire>();
    w->init(hand, {1, 1, 1, 1});
    w->trans(*hand);
    return w;
  }
  // A collision area covering the design rectangle.
  rw::ObjectRef Area(float left, float top, float w, float h) {
    rw::GameObject* o = engine.CreateObject("area");
    // A box is centred on its object, so the centre is left + w / 2 and top + h / 2. Dividing by
    // 100 turns pixels into world units: a width of 40 becomes 0.4.
    o->SetLocalPosition({CoordinateSystem::FlashXToWorldX(left + w / 2) / 100,
                         CoordinateSystem::FlashYToWorldY(top + h / 2) / 100, 0});
    o->AddCollider2D(rw::Collider2D{rw::BoxShape{{w / 100, h / 100}, {}}});
    return o->ref();
  }
  Human* MakeFigure(float x, float y) {
    Human* h = engine.Instantiate("Human")->GetBehaviour<Human>();
    h->init();
    h->trans(Vec(x, y));
    return h;
  }

  // The hand point of the rope that MakeRope built last.
  VecPtr hand;
};

TEST_F(FigureTest, FiringSetsTheStepTowardTheAimPoint) {
  Wire* w = MakeRope();
  w->top().x = 0;
  w->top().y = 0;
  Human::xmouse = 30;
  Human::ymouse = -40;
  w->fire();
  // The aim point is 50 units away (30, -40) and a step is 18 long: 30 / 50 * 18 = 10.8 and -40 /
  // 50 * 18 = -14.4.
  EXPECT_FLOAT_EQ(w->xtarget, 10.8f);
  EXPECT_FLOAT_EQ(w->ytarget, -14.4f);
  EXPECT_EQ(w->fired, 15);
  EXPECT_EQ(w->size, 1);
}

TEST_F(FigureTest, FiringAtTheTipItselfDoesNothing) {
  Wire* w = MakeRope();
  Human::xmouse = w->top().x;
  Human::ymouse = w->top().y;
  // The distance to the aim point is zero here, so there is no direction to scale. The shot must
  // be dropped, and the update after it must still give finite positions.
  w->fire();
  EXPECT_EQ(w->fired, 0);
  EXPECT_EQ(w->xtarget, 0);
  w->update();
  EXPECT_TRUE(std::isfinite(w->top().x) && std::isfinite(w->top().y));
}

TEST_F(FigureTest, OnlyTheFirstFourteenFlightPositionsAreTested) {
  // An area on the k-th flight position only (the tip flies straight up from
  // (0, 9) at 18 units per update); tested in the page's order each update.
  struct Case {
    int position;  // 1 = the first move
    bool sticks;
  };
  for (const Case c : {Case{1, true}, Case{14, true}, Case{15, false}}) {
    Wire* w = MakeRope();
    // Position 1 is y = -9, position 14 is -243 and position 15 is -261. The area is 6 units high
    // and a step is 18, so no neighbouring position falls inside it.
    const float y = 9 - 18.0f * static_cast<float>(c.position);
    const SceneObjectList areas{Area(-3, y - 3, 6, 6)};
    Human::xmouse = 0;
    Human::ymouse = -1000;
    w->fire();
    bool stuck = false;
    for (int update = 0; update < 20 && !stuck; ++update) {
      // The test comes before the move, so each pass checks the position reached by the previous
      // update, and the first pass checks the tip before it has moved.
      w->hitTest(nullptr, &areas);
      stuck = w->hit > 0;
      if (!stuck) w->update();
      hand->x = 0;  // the hand stays where it is
      hand->y = 0;
    }
    EXPECT_EQ(stuck, c.sticks) << "position " << c.position;
    if (stuck) {
      // Sticking replaces the flight step in ytarget with the position of the anchor.
      EXPECT_NEAR(w->ytarget, y, 1e-3);
    }
    // The area and the rope go before the next case, which builds its own at the same hand
    // position.
    areas[0]->engine().Destroy(areas[0].get());
    w->Dispose();
    RunFrames(1);
  }
}

TEST_F(FigureTest, StuckRopeHoldsThirtyUpdatesThenLetsGoAndCollapses) {
  Wire* w = MakeRope();
  // The area spans y -60 to -30. From 9 the tip goes to -9, -27 and -45, so the third move puts it
  // inside and the next hitTest sticks it.
  const SceneObjectList areas{Area(-20, -60, 40, 30)};
  Human::xmouse = 0;
  Human::ymouse = -100;
  w->fire();
  int updates = 0;
  // The bound ends the loop if the tip never sticks; the assertion below then reports it.
  while (w->hit == 0 && updates < 15) {
    w->hitTest(nullptr, &areas);
    w->update();
    ++updates;
  }
  ASSERT_GT(w->hit, 0) << "the tip should reach the area";
  EXPECT_EQ(w->fired, 998) << "stuck, then one update";
  EXPECT_EQ(w->hit, 29) << "the update it stuck in counts";
  const float anchor_y = w->ytarget;
  // Aims the opposite way, so a shot that was not ignored would change ytarget.
  Human::ymouse = 500;
  w->fire();  // ignored while stuck
  EXPECT_EQ(w->ytarget, anchor_y);
  // One update was used up in the loop above, so these 29 bring the total to thirty and hit down
  // to 0.
  for (int i = 0; i < 29; ++i) {
    EXPECT_GT(w->hit, 0) << "update " << i;
    w->hitTest(nullptr, &areas);
    w->update();
    EXPECT_EQ(w->top().y, anchor_y);
    EXPECT_EQ(hand->y, w->handpos().y) << "the hand is dragged onto the base";
  }
  EXPECT_EQ(w->hit, 0);
  EXPECT_EQ(w->fired, 0) << "let go by itself";
  const float spread = std::fabs(w->top().y - w->handpos().y);
  // No hitTest from here on: the rope is free, and only its own update pulls it together.
  for (int i = 0; i < 60; ++i) w->update();
  EXPECT_LT(std::fabs(w->top().y - w->handpos().y), spread * 0.2f) << "collapses toward the hand";
}

TEST_F(FigureTest, TransAddsNoVelocityAndAddForceDoes) {
  Human* h = MakeFigure(200, 200);
  EXPECT_FLOAT_EQ(h->pts[0].y, 190) << "the head lands at design (200, 190)";
  // The difference between current and previous position is a point's velocity. trans has to shift
  // both by the same amount, or a moved figure would fly off; addForce changes the difference
  // itself, here by 3 in y.
  h->trans(Vec(5, 0));
  h->addForce(Vec(0, 3));
  for (const VecPtr& p : h->pts) {
    EXPECT_FLOAT_EQ(p->x - p->px, 0);
    EXPECT_FLOAT_EQ(p->y - p->py, 3);
  }
  for (const VecPtr& p : h->left_wire->pts) {
    EXPECT_FLOAT_EQ(p->x - p->px, 0) << "the ropes move with the figure";
    EXPECT_FLOAT_EQ(p->y - p->py, 0) << "a force on the figure leaves the ropes alone";
  }
  EXPECT_FLOAT_EQ(h->left_wire->handpos().x, h->left_hand().x);
}

TEST_F(FigureTest, OneContactKeepsGroundModeExactlyTenUpdates) {
  Human* h = MakeFigure(200, 200);
  const SceneObjectList areas{Area(190, 250, 30, 10)};  // under the feet (design y 256)
  // The single contact of this test. Nothing renews the counter afterwards, so it runs down from
  // 10 by one per update.
  h->hitTest(nullptr, &areas);
  ASSERT_EQ(h->on_the_ground, 10);
  int ground_updates = 0;
  for (int i = 0; i < 15; ++i) {
    // Read before the update, which lowers the counter: the values 10 down to 1 count, and the
    // remaining five passes see 0.
    ground_updates += h->on_the_ground >= 1;
    h->update();
  }
  EXPECT_EQ(ground_updates, 10);
  EXPECT_EQ(h->on_the_ground, 0);
  EXPECT_EQ(h->walk_state, 10);
}

TEST_F(FigureTest, AirModeGivesEveryPointButTheHeadGravity) {
  Human* h = MakeFigure(200, 200);
  std::vector<float> before;
  // Copies the heights, since update moves the points in place.
  for (const VecPtr& p : h->pts) before.push_back(p->y);
  h->update();
  // Points move by their rules; the head's rule cancels gravity, so in the
  // first update it moves only through its link to the neck.
  const float neck = h->pts[1].y - before[1], foot = h->pts[9].y - before[9];
  EXPECT_GT(foot, 0.3f);
  EXPECT_GT(neck, 0.0f);
  EXPECT_LT(h->pts[0].y - before[0], foot) << "the head falls less than the feet";
}

TEST_F(FigureTest, CoincidentKneesSkipTheLegRulesInsteadOfSpreadingNaN) {
  for (bool ground : {false, true}) {
    Human* h = MakeFigure(200, 200);
    h->pts[6].x = h->pts[5].x;
    h->pts[6].y = h->pts[5].y;
    // The previous positions are made equal too. With different velocities the knees could part
    // before the leg rules run, and the zero distance would not be tested.
    h->pts[6].px = h->pts[5].px;
    h->pts[6].py = h->pts[5].py;
    // And the hip exactly midway between the knees: no posture direction.
    h->pts[2].x = h->pts[5].x;
    h->pts[2].y = h->pts[5].y;
    h->pts[2].px = h->pts[5].px;
    h->pts[2].py = h->pts[5].py;
    h->on_the_ground = ground ? 10 : 0;
    h->update();
    for (const VecPtr& p : h->pts)
      EXPECT_TRUE(std::isfinite(p->x) && std::isfinite(p->y)) << (ground ? "ground" : "air");
  }
}

TEST_F(FigureTest, FireAlternatesRopesAndAStuckRopeSwallowsItsTurn) {
  Human* h = MakeFigure(200, 200);
  Human::xmouse = 400;
  Human::ymouse = 0;
  // Puts the left rope into the stuck state by hand, without flying it into an area.
  h->left_wire->hit = 10;
  h->left_wire->fired = 999;
  h->fire();  // left is stuck: nothing
  EXPECT_EQ(h->left_wire->fired, 999);
  EXPECT_EQ(h->right_wire->fired, 0);
  h->fire();
  EXPECT_EQ(h->right_wire->fired, 15) << "the next tap fires the other rope";
  // The right rope has had its turn, so the left one is next again. The first call passed the turn
  // on although it fired nothing.
  EXPECT_TRUE(h->use_left);
}

TEST_F(FigureTest, PointInsideAnAreaIsBackedOutAtMostElevenPasses) {
  Human* h = MakeFigure(200, 200);
  // A huge area holds every point whatever the passes do.
  const SceneObjectList areas{Area(-1000, -1000, 3000, 3000)};
  // Sets the foot's last step by hand, so that the size of the back-out is known: 1 in x and 2 in
  // y.
  h->pts[9].vx = 1;
  h->pts[9].vy = 2;
  const float x = h->pts[9].x, y = h->pts[9].y;
  h->hitTest(nullptr, &areas);
  // Stepped back by (1, 2), six passes of a tenth of it, five more that also
  // pull a tenth toward the hip (already backed out: point 2 comes earlier).
  float ex = x - 1, ey = y - 2;
  for (int k = 0; k <= 10; ++k) {
    // A tenth of the step (1, 2). The pull toward the hip is added to both parts before ex and ey
    // change, so each pass works from one position.
    float u = 0.1f, w = 0.2f;
    if (k >= 6) {
      u += (ex - h->pts[2].x) * 0.1f;
      w += (ey - h->pts[2].y) * 0.1f;
    }
    ex -= u;
    ey -= w;
  }
  EXPECT_NEAR(h->pts[9].x, ex, 1e-3);
  EXPECT_NEAR(h->pts[9].y, ey, 1e-3);
  EXPECT_EQ(h->on_the_ground, 10);
}

TEST_F(FigureTest, DrawsSixLimbsAtTheirWidthsThenTwoRopesAndNothingAfterDispose) {
  Human* h = MakeFigure(200, 200);
  // Drawing depends on this flag, which is set by hand here; Dispose clears it again.
  ScreenAdaptation::CanDraw = true;
  // Calls draw from the post-render callback, so that the figure's lines land in the batches of
  // that frame. The null check lets the test detach the figure later.
  struct Pass : rw::Behaviour {
    Human* h;
    void OnPostRender() override {
      if (h) h->draw();
    }
  };
  auto* pass = engine.CreateObject("pass")->AddBehaviour<Pass>();
  pass->h = h;
  RunFrames(1);
  const auto batches = engine.immediate().batches();
  ASSERT_EQ(batches.size(), 8u);
  const float widths[] = {8, 16, 8, 8, 8, 8, 4, 4};
  // A line through n points gives n - 1 quads of four vertices, so a rope's 9 quads join ten
  // points and make 36 vertices.
  const std::size_t quads[] = {1, 1, 2, 2, 2, 2, 9, 9};
  for (std::size_t i = 0; i < 8; ++i) {
    ASSERT_EQ(batches[i].vertices.size(), quads[i] * 4) << "batch " << i;
    const auto& v = batches[i].vertices;
    const float dx = v[1].position.x - v[0].position.x, dy = v[1].position.y - v[0].position.y;
    // Vertices 0 and 1 lie on opposite sides of the line's start, so their distance is the full
    // drawn width: 16 / 450 for a width of 8, whatever the limb's direction.
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 2 * widths[i] / 450, 1e-5) << "batch " << i;
    EXPECT_EQ(v[0].color, i < 6 ? (rw::Color{0, 0, 0, 1}) : (rw::Color{1, 1, 1, 1}))
        << "batch " << i;
  }
  h->Dispose();
  EXPECT_FALSE(ScreenAdaptation::CanDraw);
  // The pass still calls draw on the disposed figure in this frame, which must add no batch and
  // log no error.
  RunFrames(1);
  EXPECT_TRUE(engine.immediate().batches().empty());
  pass->h = nullptr;
  RunFrames(1);
  EXPECT_EQ(ErrorCount(), 0);
}

}  // namespace
