/*
 * Checks how the camera is fitted to several screen sizes and when the line drawing pass runs. The
 * adapter is a behaviour on the main camera, but its results and switches are statics, so the
 * fixture resets them on both sides of each test. Each frame the adapter looks at CanDraw and
 * Page, and a page draws only if its class was registered with AddPageKind.
 */
#include "stage/screen_adaptation.h"

#include <gtest/gtest.h>

#include "stage/coordinate_system.h"
#include "support/engine_fixture.h"

namespace {

class DrawingPage : public AdapteInterface {
 public:
  int draws = 0;
  void draw() { ++draws; }
};
// Not registered as a page kind and without a draw method, so the adapter has nothing to call on
// it.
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
  // This body runs before the engine is destroyed, so the static Page is cleared while its object
  // still exists.
  ~ScreenAdaptationTest() override {
    ScreenAdaptation::ResetStatics();
    CoordinateSystem::ResetStatics();
  }
  rw::GameObject* cam;
  ScreenAdaptation* adapter;
};

// 1024x768 is narrower than 5:3, so the width is worked out as 480 / 0.6f. In single precision
// that falls just under 800, which leaves a tiny positive clip width, shifts the camera left by it
// and cuts the reinit width down to 799. The statics are reset for each case because init writes
// to them.
TEST_F(ScreenAdaptationTest, FitsTheCameraToTheScreen) {
  struct Case {
    int w, h;
    float ortho, aspect, clip_width, reinit_w;
  };
  const Case cases[] = {
      {1920, 1080, 2.4f, 800.0f / 480, 0, 800},  // wider than 5:3: aspect only
      {800, 480, 2.4f, 800.0f / 480, 0, 800},    // exactly 5:3: same branch
      {1024, 768, 2.4f, (480 / 0.6f) / 480, (800 - 480 / 0.6f) * 0.5f / 100, 799},
  };
  for (const Case& c : cases) {
    ScreenAdaptation::ResetStatics();
    CoordinateSystem::ResetStatics();
    engine.SetScreen({c.w, c.h});
    cam->camera()->orthographic_size = 2.4f;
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

TEST_F(ScreenAdaptationTest, LinePassRunsOnlyWithDrawingAllowedAndAPage) {
  auto* page = engine.CreateObject("page")->AddBehaviour<DrawingPage>();
  struct Case {
    bool can_draw;
    bool page_set;
    int draws, passes, batches_pushed;
  };
  for (const Case c :
       {Case{true, false, 0, 0, 0}, Case{false, true, 0, 0, 0}, Case{true, true, 1, 1, 1}}) {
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

// A page is held in a way that notices destruction: once the object is gone, Page reads as empty
// and later frames run without an error.
TEST_F(ScreenAdaptationTest, PagesOfOtherKindsAndDestroyedPagesDrawNothing) {
  ScreenAdaptation::CanDraw = true;
  ScreenAdaptation::Page = engine.CreateObject("other")->AddBehaviour<OtherPage>();
  RunFrames(1);
  EXPECT_EQ(engine.immediate().passes_set(), 1) << "the pass is set, the page draws nothing";
  rw::GameObject* o = engine.CreateObject("page");
  ScreenAdaptation::Page = o->AddBehaviour<DrawingPage>();
  engine.Destroy(o);
  RunFrames(2);
  EXPECT_FALSE(ScreenAdaptation::Page);
  EXPECT_EQ(ErrorCount(), 0);
}

}  // namespace
