/*
 * Checks how ScreenAdaptation fits the main camera to screens of different shapes, and when its
 * line pass runs. The fixture puts the adapter on a camera; the fitting tests set a screen size,
 * let init() or a frame do the work, then read the camera and the static results back. The line
 * tests set CanDraw and Page and leave the rest to the frame. The stage is 800 x 480 design units
 * at 100 to a world unit, so it spans x -4 to 4 and y -2.4 to 2.4.
 */
#include "stage/screen_adaptation.h"

#include <gtest/gtest.h>

#include <string>

#include "stage/coordinate_system.h"
#include "support/engine_fixture.h"

namespace {

// The fixture registers this kind with AddPageKind, and its counter shows whether a frame's line
// pass reached draw().
class DrawingPage : public AdapteInterface {
 public:
  int draws = 0;
  void draw() { ++draws; }
};
// Not registered and without a draw() of its own, so the pass has nothing to call on it.
class OtherPage : public AdapteInterface {};

class ScreenAdaptationTest : public rw::test::EngineTest {
 protected:
  ScreenAdaptationTest() {
    ScreenAdaptation::ResetStatics();
    CoordinateSystem::ResetStatics();
    ScreenAdaptation::AddPageKind<DrawingPage>();
    cam = engine.CreateObject("Main Camera");
    cam->AddCamera();
    cam->SetLocalPosition({0, 0, -10});
    engine.SetMainCamera(cam);
    adapter = cam->AddBehaviour<ScreenAdaptation>();
  }
  // Statics outlive the test, and Page may still name a behaviour of this test's engine. This body
  // runs before the base class destroys the engine, so the reset comes while that engine still
  // exists.
  ~ScreenAdaptationTest() override {
    ScreenAdaptation::ResetStatics();
    CoordinateSystem::ResetStatics();
  }
  rw::GameObject* cam;
  ScreenAdaptation* adapter;
};

TEST_F(ScreenAdaptationTest, FitsTheCameraToTheScreen) {
  struct Case {
    int w, h;
    float ortho, aspect, clip_width, reinit_w;
  };
  // The expected values repeat the float arithmetic instead of rounded decimals, because the
  // checks below are exact. For 1024 x 768, 480 / 0.6f gives 799.99994, so clip_width is a tiny
  // positive number and the expected Clip_width is 799, its whole part.
  const Case cases[] = {
      {1920, 1080, 2.4f, 1920.0f / 1080, 0, 800},  // wider than 5:3: the screen's aspect
      {800, 480, 2.4f, 800.0f / 480, 0, 800},      // exactly 5:3: same branch
      {1024, 768, 2.4f, (480 / 0.6f) / 480, (800 - 480 / 0.6f) * 0.5f / 100, 799},
  };
  for (const Case& c : cases) {
    ScreenAdaptation::ResetStatics();
    CoordinateSystem::ResetStatics();
    engine.SetScreen({c.w, c.h});
    cam->camera()->orthographic_size = 2.4f;
    // The previous case left the camera moved by its clip_width; each case starts at x 0 so that
    // the last check sees only its own shift.
    cam->SetLocalPosition({0, 0, -10});
    adapter->init();
    EXPECT_EQ(cam->camera()->orthographic_size, c.ortho) << c.w << "x" << c.h;
    EXPECT_EQ(cam->camera()->aspect, c.aspect) << c.w << "x" << c.h;
    EXPECT_EQ(ScreenAdaptation::clip_width, c.clip_width) << c.w << "x" << c.h;
    EXPECT_EQ(CoordinateSystem::Clip_width, c.reinit_w) << c.w << "x" << c.h;
    EXPECT_EQ(cam->position().x, -c.clip_width);
  }
  EXPECT_GT(ScreenAdaptation::clip_width, 0) << "799.99994 is not 800 in single precision";
}

TEST_F(ScreenAdaptationTest, ShowsTheWorldBesideTheStageUpToTwentyOneByNineAndBarsOtherwise) {
  struct Case {
    int w, h;
    float side;                   // design units beside the stage, each side
    float rect[4];                // the camera's share of the screen: x, y, w, h
    float stage_left, stage_top;  // where design (0, 0) lands, screen pixels
  };
  // At 2532 x 1170 a design unit is 1170 / 480 = 2.4375 pixels, so the stage is 1950 wide, leaving
  // 291 pixels or 119.385 units on each side. At 3840 x 1080 the sides stop at 176 units: 1152
  // units are 2592 pixels, 0.675 of the width. Upright at 390 x 844 the stage is 234 high, which
  // puts its top at 305.
  const Case cases[] = {
      {800, 480, 0, {0, 0, 1, 1}, 0, 0},
      {2532, 1170, 119.385f, {0, 0, 1, 1}, 291, 0},         // a phone held sideways
      {2560, 1080, 168.889f, {0, 0, 1, 1}, 380, 0},         // the widest of the 21:9 kind
      {3840, 1080, 176, {0.1625f, 0, 0.675f, 1}, 1020, 0},  // 32:9: bars beside
      {1024, 768, 0, {0, 0.1f, 1, 0.8f}, 0, 76.8f},         // 4:3: bars above and below
      {390, 844, 0, {0, 0, 1, 1}, 0, 305},                  // held upright: the whole screen
  };
  for (const Case& c : cases) {
    ScreenAdaptation::ResetStatics();
    CoordinateSystem::ResetStatics();
    engine.SetScreen({c.w, c.h});
    cam->SetLocalPosition({0, 0, -10});
    adapter->init();
    // Undoes the small sideways shift init() may have made, so the corner checks measure a centred
    // stage.
    cam->SetLocalPosition({0, 0, -10});
    const rw::Camera& k = *cam->camera();
    const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h);
    EXPECT_NEAR(ScreenAdaptation::side_width, c.side, 0.01f) << at;
    EXPECT_NEAR(k.rect_x, c.rect[0], 1e-5f) << at;
    EXPECT_NEAR(k.rect_y, c.rect[1], 1e-5f) << at;
    EXPECT_NEAR(k.rect_w, c.rect[2], 1e-5f) << at;
    EXPECT_NEAR(k.rect_h, c.rect[3], 1e-5f) << at;
    // The stage's corner and a tap there agree both ways; the stage keeps
    // its 5:3 shape (its height in pixels times 5/3 is its width).
    const rw::Vec3 corner = engine.WorldToScreenPoint({-4, 2.4f, 0});
    // The opposite corner, bottom right; the two together give the stage's size in pixels, 1024 x
    // 614.4 on the 4:3 screen.
    const rw::Vec3 far = engine.WorldToScreenPoint({4, -2.4f, 0});
    EXPECT_NEAR(corner.x, c.stage_left, 0.05f) << at;
    EXPECT_NEAR(corner.y, c.stage_top, 0.05f) << at;
    EXPECT_NEAR((far.x - corner.x) * 3, (far.y - corner.y) * 5, 0.1f) << at;
    const rw::Vec3 back = engine.ScreenToWorldPoint({corner.x, corner.y, 0});
    EXPECT_NEAR(back.x, -4, 1e-4f) << at;
    EXPECT_NEAR(back.y, 2.4f, 1e-4f) << at;
    EXPECT_EQ(ScreenAdaptation::Portrait(engine), c.h > c.w) << at;
  }
}

// init() is called once only; after that a single frame must be enough to pick up each new size.
// The order goes through bars and upright and back, so values left over from an earlier shape
// would show.
TEST_F(ScreenAdaptationTest, FollowsTheScreenWhenItsSizeChanges) {
  engine.SetScreen({800, 480});
  adapter->init();
  RunFrames(1);
  EXPECT_EQ(ScreenAdaptation::side_width, 0);
  engine.SetScreen({2532, 1170});
  RunFrames(1);
  EXPECT_NEAR(ScreenAdaptation::side_width, 119.385f, 0.01f);
  engine.SetScreen({1024, 768});
  RunFrames(1);
  EXPECT_EQ(ScreenAdaptation::side_width, 0);
  EXPECT_FLOAT_EQ(cam->camera()->rect_h, 0.8f) << "bars above and below";
  engine.SetScreen({1170, 2532});
  RunFrames(1);
  EXPECT_EQ(cam->camera()->rect_h, 1) << "upright: the whole screen, the stage's width across it";
  // Half the height times the aspect is half the visible width: 4 world units, the stage's 800
  // design units. At 1170 x 2532 the size must therefore grow from 2.4 to about 8.66.
  EXPECT_NEAR(cam->camera()->orthographic_size * cam->camera()->aspect, 4, 1e-5f);
  engine.SetScreen({2532, 1170});
  RunFrames(1);
  EXPECT_EQ(cam->camera()->orthographic_size, 2.4f) << "turned back: the stage's height again";
  EXPECT_NEAR(ScreenAdaptation::side_width, 119.385f, 0.01f);
}

TEST_F(ScreenAdaptationTest, LinePassRunsOnlyWithDrawingAllowedAndAPage) {
  auto* page = engine.CreateObject("page")->AddBehaviour<DrawingPage>();
  struct Case {
    bool can_draw;
    bool page_set;
    int draws, passes, batches_pushed;
  };
  for (const Case c :
       {Case{true, false, 0, 0, 0}, Case{false, true, 0, 0, 0}, Case{true, true, 1, 1, 1}}) {
    // Starts over so that the count belongs to this case's single frame.
    page->draws = 0;
    ScreenAdaptation::CanDraw = c.can_draw;
    ScreenAdaptation::Page = c.page_set ? page : nullptr;
    RunFrames(1);
    EXPECT_EQ(page->draws, c.draws) << c.can_draw << c.page_set;
    EXPECT_EQ(engine.immediate().passes_set(), c.passes) << c.can_draw << c.page_set;
    EXPECT_EQ(engine.immediate().matrix_depth(), 0) << "every push is popped";
  }
  EXPECT_EQ(adapter->lineMaterial().name, "line_draw");
  EXPECT_EQ(adapter->lineMaterial().shader->name, "Lines/Colored Blended2");
}

TEST_F(ScreenAdaptationTest, PagesOfOtherKindsAndDestroyedPagesDrawNothing) {
  ScreenAdaptation::CanDraw = true;
  ScreenAdaptation::Page = engine.CreateObject("other")->AddBehaviour<OtherPage>();
  RunFrames(1);
  EXPECT_EQ(engine.immediate().passes_set(), 1) << "the pass is set, the page draws nothing";
  rw::GameObject* o = engine.CreateObject("page");
  ScreenAdaptation::Page = o->AddBehaviour<DrawingPage>();
  // Page is left set on purpose: once the object is gone it must read as empty, and the frames
  // that follow must log no error.
  engine.Destroy(o);
  RunFrames(2);
  EXPECT_FALSE(ScreenAdaptation::Page);
  EXPECT_EQ(ErrorCount(), 0);
}

}  // namespace
