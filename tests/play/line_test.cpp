/*
 * Checks how a limb's points become immediate-mode geometry, and which collider a point test
 * reports. A test fills a VecList, hands it to a body with reset and calls DrawOnce, which runs
 * one frame; the Drawer's post-render callback draws the limb, and the test reads the batches of
 * that frame. The expected vertices rest on the fixture's camera and on the mapping of design
 * (400, 240) to the world origin at 100 pixels per unit. The hit test draws nothing and works on
 * colliders placed in the same engine.
 */
#include "play/line.h"

#include <gtest/gtest.h>

#include <memory>

#include "play/body.h"
#include "support/engine_fixture.h"

namespace {

// Draws its lines from the line pass, as a page would.
class Drawer : public rw::Behaviour {
 public:
  // Empty until DrawOnce sets it, so frames run before that draw nothing.
  std::function<void()> draw;
  void OnPostRender() override {
    if (draw) draw();
  }
};

class LineTest : public rw::test::EngineTest {
 protected:
  LineTest() {
    rw::GameObject* cam = engine.CreateObject("Main Camera");
    // The drawn lines take their depth from this near plane, so the expected z values depend on
    // 0.3.
    cam->AddCamera().near_clip = 0.3f;
    engine.SetMainCamera(cam);
    drawer = engine.CreateObject("drawer")->AddBehaviour<Drawer>();
  }
  // Draws `limb` in one frame and returns that frame's batches.
  std::span<const rw::ImmediateBatch> DrawOnce(body& limb) {
    // Holds the limb by reference and stays set after the call, so no further frame may run once
    // the limb is gone until the next DrawOnce replaces it. The returned span does not own the
    // batches: read it before running another frame.
    drawer->draw = [&] { limb.draw(); };
    RunFrames(1);
    return engine.immediate().batches();
  }
  Drawer* drawer;
};

TEST_F(LineTest, SegmentBecomesAQuadOfHalfWidthLineWidthOver450) {
  body limb;
  VecList pts;
  pts.add(400, 240);
  pts.add(500, 240);
  limb.reset(pts, 4);
  const auto batches = DrawOnce(limb);
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].mode, rw::PrimitiveMode::Quads);
  const float h = 4.0f / 450;
  // Just beyond the near plane, so the line is in view and in front of the scene.
  const float z = 0.3f + 0.00001f;
  // The corners run around the quad: both sides of the start point, then the two sides of the end
  // point in reverse. Design x 400 and 500 are world 0 and 1.
  const rw::Vec3 expected[] = {{0, h, z}, {0, -h, z}, {1, -h, z}, {1, h, z}};
  ASSERT_EQ(batches[0].vertices.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(batches[0].vertices[i].position.x, expected[i].x, 1e-6) << i;
    EXPECT_NEAR(batches[0].vertices[i].position.y, expected[i].y, 1e-6) << i;
    EXPECT_FLOAT_EQ(batches[0].vertices[i].position.z, expected[i].z) << i;
    EXPECT_EQ(batches[0].vertices[i].color, (rw::Color{0, 0, 0, 1}));
  }
}

TEST_F(LineTest, WidthDecidesTheModeAndNotTheScreen) {
  struct Case {
    float width;
    int screen_w;
    rw::PrimitiveMode mode;
    std::size_t vertices;
    float half;  // half-width in world units (quads)
  };
  // Three points make two segments. A width of 1 gives plain lines with 2 vertices each, 4 in all;
  // wider lines give quads with 4 each, 8 in all. The last two rows differ only in the screen, and
  // the half-width must not.
  const Case cases[] = {
      {1, 800, rw::PrimitiveMode::Lines, 4, 0},
      {4, 800, rw::PrimitiveMode::Quads, 8, 4.0f / 450},
      {16, 800, rw::PrimitiveMode::Quads, 8, 16.0f / 450},
      {16, 2560, rw::PrimitiveMode::Quads, 8, 16.0f / 450},
  };
  for (const Case& c : cases) {
    // Keeps the 800 by 480 proportions: 2560 goes with 1536.
    engine.SetScreen({c.screen_w, c.screen_w * 3 / 5});
    body limb;
    VecList pts;
    pts.add(100, 100);
    pts.add(100, 200);
    pts.add(100, 200);  // a repeated vertex: a zero-area quad, nothing else disturbed
    limb.reset(pts, c.width);
    const auto batches = DrawOnce(limb);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].mode, c.mode) << c.width;
    ASSERT_EQ(batches[0].vertices.size(), c.vertices) << c.width;
    if (c.mode == rw::PrimitiveMode::Quads) {
      // The segment is vertical, so its whole width shows in x, with vertex 0 on the right.
      EXPECT_NEAR(batches[0].vertices[0].position.x - batches[0].vertices[1].position.x, 2 * c.half,
                  1e-6);
      // The second segment has no direction, so all four corners fall on its point: (100 - 400) /
      // 100 = -3 and (240 - 200) / 100 = 0.4.
      for (std::size_t i = 4; i < 8; ++i) {
        EXPECT_FLOAT_EQ(batches[0].vertices[i].position.x, -3) << "zero-length segment";
        EXPECT_FLOAT_EQ(batches[0].vertices[i].position.y, 0.4f);
      }
    }
  }
}

TEST_F(LineTest, FewerThanTwoPointsBeginNothingAndResetKeepsTheCallersList) {
  body limb;
  VecList pts;
  // Called once, while the list is still empty; the points added below reach the limb without
  // another reset.
  limb.reset(pts, 4);
  EXPECT_TRUE(DrawOnce(limb).empty());
  pts.add(1, 1);
  EXPECT_TRUE(DrawOnce(limb).empty());
  pts.add(2, 2);  // the limb holds the list itself
  EXPECT_EQ(DrawOnce(limb).size(), 1u);
  limb.Dispose();
  EXPECT_TRUE(DrawOnce(limb).empty());
  EXPECT_EQ(pts.size(), 2u) << "disposing the limb leaves the caller's list alone";
}

TEST_F(LineTest, HitTestComparesOnlyTheFirstColliderAtThePoint) {
  // Makes a box one world unit, or 100 design pixels, wide. The one at x 0 covers design x 350 to
  // 450 and the one at 0.8 covers 430 to 530, so 400 lies in the first only, 440 in both and 600
  // in neither.
  auto area = [&](float x, float z) {
    rw::GameObject* o = engine.CreateObject("area");
    o->SetLocalPosition({x, 0, z});
    o->AddCollider2D(rw::Collider2D{rw::BoxShape{{1, 1}, {}}});
    return o;
  };
  rw::GameObject* a = area(0, 0);
  rw::GameObject* front = area(0.8f, -1);  // nearer the camera, overlaps a at design x 440
  const SceneObjectList only_a{a->ref()};
  struct Case {
    float design_x;
    rw::GameObject* target;
    const SceneObjectList* targets;
    bool hit;
  };
  const Case cases[] = {
      {400, nullptr, nullptr, false},  // nothing to compare with
      {400, a, nullptr, true},        {400, nullptr, &only_a, true},
      {440, nullptr, &only_a, false},  // the front collider is reported, not a
      {440, front, &only_a, true},    {600, nullptr, &only_a, false},  // no collider at all
  };
  for (const Case& c : cases)
    EXPECT_EQ(Line::HitTestObject({c.design_x, 240, 0}, c.target, c.targets), c.hit) << c.design_x;
}

}  // namespace
