// Buttons driven by real pointer input through the engine: press looks,
// release wherever the pointer is, once-click and its re-enable, drags.

#include "stage/game_button.h"

#include <gtest/gtest.h>

#include <vector>

#include "stage/events.h"
#include "support/engine_fixture.h"

namespace {

// The screen centre is world (0, 0); the button is a 1 x 1 world-unit box
// there, so pixel (400, 240) is on it and (50, 50) is far off it.
class ButtonTest : public rw::test::EngineTest {
 protected:
  ButtonTest() {
    rw::GameObject* cam = engine.CreateObject("camera");
    cam->AddCamera();
    engine.SetMainCamera(cam);
  }
  // A fresh button with a caption child at the world origin; earlier ones go.
  void Make(bool use_3d = false) {
    if (object) engine.Destroy(object);
    object = engine.CreateObject("button");
    object->AddRenderer();
    child = engine.CreateObject("caption", object);
    child->AddRenderer();
    ups = 0;
    if (use_3d) {
      object->AddCollider3D({});
    } else {
      object->AddCollider2D({rw::BoxShape{}});
    }
    button = object->AddBehaviour<GameButton>();
    button->addEventListener(Event::EVENT_MOUSE_UP,
                             EventHandlerFunction(this, "up", [this] { ++ups; }));
    button->addEventListener(DEvent::EVENT_MOUSE_DRAG_UP,
                             DataEventHandlerFunction(this, "drag", [this](CEvent& e) {
                               drags.push_back(*e.data_as<DEvent>());
                             }));
    RunFrames(1);
  }
  void Click(float x = 400, float y = 240) {
    Press(x, y);
    RunFrames(1);
    Release(x, y);
    RunFrames(1);
  }
  rw::GameObject* object = nullptr;
  rw::GameObject* child = nullptr;
  GameButton* button = nullptr;
  int ups = 0;
  std::vector<DEvent> drags;
};

TEST_F(ButtonTest, PressLookAndReleaseForEachKind) {
  struct Case {
    int anim_type;
    bool use_3d;
    float pressed_alpha;
    float pressed_dy;
  };
  const std::vector<Case> cases = {
      {0, false, 0.95f, 0}, {1, false, 1, -0.06f}, {2, false, 1, 0}, {0, true, 0.95f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anim_type);
    Make(c.use_3d);
    button->Anim_type = c.anim_type;
    Press(400, 240);
    RunFor(0.3);
    EXPECT_TRUE(button->Draging);
    EXPECT_FLOAT_EQ(child->renderer()->color.a, c.pressed_alpha);
    EXPECT_FLOAT_EQ(object->renderer()->color.a, c.pressed_alpha);
    EXPECT_NEAR(object->position().y, c.pressed_dy, 1e-4f);
    EXPECT_EQ(ups, 0);
    Release(400, 240);
    RunFor(0.3);
    EXPECT_FALSE(button->Draging);
    EXPECT_FLOAT_EQ(child->renderer()->color.a, 1);
    EXPECT_NEAR(object->position().y, 0, 1e-4f);
    EXPECT_EQ(ups, 1);
  }
}

TEST_F(ButtonTest, ReleaseAwayFromTheButtonStillSendsMouseUp) {
  Make();
  Press(400, 240);
  RunFrames(1);
  engine.QueueInput({rw::InputKind::Move, 50, 50});
  RunFrames(1);
  Release(50, 50);
  RunFrames(1);
  EXPECT_EQ(ups, 1);
  Click(50, 50);  // a press that starts off the button reaches nothing
  EXPECT_EQ(ups, 1);
}

TEST_F(ButtonTest, OnceClickStaysOffUntilEnabledOrReactivated) {
  Make();
  button->onceClick = true;
  Click();
  EXPECT_EQ(ups, 1);
  EXPECT_FALSE(object->collider2d()->enabled);
  RunFor(2);
  Click();
  EXPECT_EQ(ups, 1);
  button->Enabled();
  Click();
  EXPECT_EQ(ups, 2);
  object->SetActive(false);
  object->SetActive(true);
  EXPECT_TRUE(object->collider2d()->enabled);
  Click();
  EXPECT_EQ(ups, 3);
}

TEST_F(ButtonTest, OnceClickWithWaitComesBackAfterTheWaitUnlessDisabled) {
  Make();
  button->onceClick = true;
  button->ButtonWait = true;
  Click();
  const double released = engine.precise_time();
  while (!object->collider2d()->enabled) {
    Click();
    ASSERT_LT(engine.precise_time() - released, 2.0);
  }
  EXPECT_EQ(ups, 1);  // every press inside the wait reached nothing
  EXPECT_GE(engine.precise_time() - released, 1.0 - 1e-9);
  Click();
  EXPECT_EQ(ups, 2);

  RunFor(0.5);
  EXPECT_FALSE(object->collider2d()->enabled);
  button->DisEnabled();
  RunFor(2);
  EXPECT_FALSE(object->collider2d()->enabled);
  EXPECT_FALSE(button->HasTask("Enable"));
}

TEST_F(ButtonTest, DragsReportWorldPointsOnlyWhenAsked) {
  Make();
  Press(400, 240);
  RunFrames(1);
  engine.QueueInput({rw::InputKind::Move, 600, 120});
  RunFrames(2);
  EXPECT_TRUE(drags.empty());
  button->LookDraging = true;
  RunFrames(1);
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_FLOAT_EQ(drags[0].xx, 2.0f);  // 200 px right of centre: a quarter of 8 world units
  EXPECT_FLOAT_EQ(drags[0].yy, 1.2f);
  Release(600, 120);
  RunFrames(2);
  EXPECT_EQ(drags.size(), 1u);
  EXPECT_EQ(ups, 1);
}

}  // namespace
