/*
 * Pins down the arithmetic of the points that ropes and figures are built from. A point keeps its
 * current and previous positions, and update carries the damped difference between them forward as
 * the next step. The link passes move current positions only, so a correction turns into velocity
 * at the next update. A link's rest length is the distance at the moment addLink is called, which
 * is why tests place the points first and move them afterwards. Most expectations are small sums
 * along one axis.
 */
#include "play/vec.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/engine_fixture.h"

namespace {

class VecTest : public rw::test::EngineTest {};

TEST_F(VecTest, AdjustUnitMovesBothPointsHalfTheCorrection) {
  Vec a(0, 0), b(10, 0);
  // The points are 10 apart and should be 4 apart, so the surplus of 6 is split into 3 each.
  a.adjustUnit(b, 4);
  EXPECT_FLOAT_EQ(a.x, 3);
  EXPECT_FLOAT_EQ(b.x, 7);
  EXPECT_FLOAT_EQ(a.px, 0) << "only current positions move";
  EXPECT_FLOAT_EQ(b.vx, 0);
}

TEST_F(VecTest, AdjustUnitRateSplitsTheCorrectionByShare) {
  struct Case {
    float al, ax, bx;
  };
  // The share al of the surplus 6 moves the first point and the rest moves the second: with 0.25
  // they move 1.5 and 4.5, to 1.5 and 5.5.
  for (const Case c : {Case{0.5f, 3, 7}, Case{1, 6, 10}, Case{0, 0, 4}, Case{0.25f, 1.5f, 5.5f}}) {
    Vec a(0, 0), b(10, 0);
    a.adjustUnitRate(b, 4, c.al);
    EXPECT_FLOAT_EQ(a.x, c.ax) << "al " << c.al;
    EXPECT_FLOAT_EQ(b.x, c.bx) << "al " << c.al;
  }
}

TEST_F(VecTest, CoincidentPointsStayPutWithoutNaN) {
  Vec a(5, 5), b(5, 5);
  a.addLink(b);
  ASSERT_EQ(a.Distances().size(), 1u);
  EXPECT_EQ(a.Distances()[0], 0);
  // Nonzero target lengths at zero distance: there is no direction to push in, so the pass has to
  // leave both points alone.
  a.adjustUnit(b, 3);
  a.adjustUnitRate(b, 3, 0.2f);
  a.adjustLinks();
  a.adjustLinks2(2);
  for (const Vec* v : {&a, &b}) {
    EXPECT_EQ(v->x, 5);
    EXPECT_EQ(v->y, 5);
  }
}

TEST_F(VecTest, ZeroRestLengthPullsPointsOntoTheirMidpoint) {
  Vec a(1, 1), b(1, 1);
  a.addLink(b);
  // Moved only after linking, so the rest length stays 0 and both points meet at the midpoint of
  // (1, 1) and (5, 9), which is (3, 5).
  b.x = 5;
  b.y = 9;
  a.adjustLinks();
  EXPECT_FLOAT_EQ(a.x, 3);
  EXPECT_FLOAT_EQ(a.y, 5);
  EXPECT_FLOAT_EQ(b.x, 3);
  EXPECT_FLOAT_EQ(b.y, 5);
}

TEST_F(VecTest, UpdateDampsTheLastDisplacement) {
  struct Case {
    float o, x_after_one, x_after_two;
  };
  // The point starts at 0 and was moved to 10: its velocity is 10 per step.
  for (const Case c : {Case{1, 20, 30}, Case{0, 10, 10}, Case{0.5f, 15, 17.5f}}) {
    Vec v(0, 0);
    v.x = 10;
    v.update(c.o);
    EXPECT_FLOAT_EQ(v.x, c.x_after_one) << "o " << c.o;
    EXPECT_FLOAT_EQ(v.px, 10);
    EXPECT_FLOAT_EQ(v.vx, c.x_after_one - 10);
    v.update(c.o);
    EXPECT_FLOAT_EQ(v.x, c.x_after_two) << "o " << c.o;
  }
}

TEST_F(VecTest, LinkPassesWithoutLinksDoNothing) {
  Vec a(1, 2);
  a.adjustLinks();
  a.adjustLinks2(3);
  EXPECT_EQ(a.x, 1);
  EXPECT_EQ(a.y, 2);
}

TEST_F(VecTest, LinksGoToEitherEndAndStayPairedWithTheirLengths) {
  Vec hub(0, 0);
  std::vector<Vec> others;
  others.reserve(40);
  for (int i = 1; i <= 40; ++i) others.emplace_back(static_cast<float>(i), 0.0f);
  // Linked only once the vector is complete: the hub refers to the elements themselves, and a
  // growing vector could move them.
  for (Vec& o : others) hub.addLink(o);
  ASSERT_EQ(hub.Links().size(), 40u);
  ASSERT_EQ(hub.Distances().size(), 40u);
  bool front = false, back = false;
  for (std::size_t i = 0; i < 40; ++i) {
    // The hub sits at the origin, so each point's x is also its distance. A length added at the
    // other end than its link would show up here.
    EXPECT_FLOAT_EQ(hub.Distances()[i], hub.Links()[i]->x) << "entry " << i;
    // Points are added with rising x, so a rise between neighbours means a link put at the back
    // and a fall means one put at the front.
    if (i > 0) (hub.Links()[i]->x > hub.Links()[i - 1]->x ? back : front) = true;
  }
  EXPECT_TRUE(front && back) << "forty links all placed at one end";
  hub.clearLinks();
  EXPECT_TRUE(hub.Links().empty());
  EXPECT_TRUE(hub.Distances().empty());
}

TEST_F(VecTest, ScaledPassUsesScaledRestLengths) {
  Vec a(0, 0), b(0, 10);
  a.addLink(b);
  a.adjustLinks2(0.5f);
  // The rest length 10 is halved to 5, so the points end at 2.5 and 7.5.
  EXPECT_FLOAT_EQ(b.y - a.y, 5);
  EXPECT_FLOAT_EQ(a.y + b.y, 10) << "the midpoint stays";
}

TEST_F(VecTest, VecListCopiesShareTheList) {
  VecList a;
  // Copied while the list is still empty, so the point added to a can reach b only through shared
  // storage.
  VecList b = a;
  a.add(1, 2);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].y, 2);
  EXPECT_TRUE(a.SameList(b));
  EXPECT_FALSE(a.SameList(VecList()));
}

}  // namespace
