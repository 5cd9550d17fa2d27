/*
 * Covers sprites, the coordinate conversion under them and the page movement helpers. A sprite
 * sends its registered frame message to its own object unless the table names a target, and a
 * Receiver there notes the frame and argument. Positions are given in an 800 x 480 design space
 * with the origin at the top left and y pointing down; 100 design units make one world unit, and
 * the design centre is the world origin. Tests with frame messages run a frame first, since timing
 * cannot start at engine time 0.
 */
#include "stage/sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "stage/adapte_interface.h"
#include "stage/coordinate_system.h"
#include "support/engine_fixture.h"

namespace {

// Counts a named message and notes the frame each one arrived in.
struct Receiver : rw::Behaviour {
  explicit Receiver(const std::string& name) {
    OnMessage(name, [this](const rw::Value& arg) {
      frames.push_back(gameObject()->engine().frame_count());
      last_arg = arg;
    });
  }
  std::vector<std::uint64_t> frames;
  rw::Value last_arg;
};

// The receiver shares the sprite's object because that is where frame messages go by default. The
// coordinate statics are reset since positions depend on them.
class SpriteTest : public rw::test::EngineTest {
 protected:
  SpriteTest() {
    CoordinateSystem::ResetStatics();
    object = engine.CreateObject("sprite");
    sprite = object->AddBehaviour<Sprite>();
    receiver = object->AddBehaviour<Receiver>("Step");
  }
  rw::GameObject* object;
  Sprite* sprite;
  Receiver* receiver;
};

// The first step after registration only starts the timing. At 60 fps one frame is too short for
// the minimum interval and two are enough, so calls fall on frames 3, 5, 7 and so on; at 30 fps a
// single frame is enough, so they start at frame 2.
TEST_F(SpriteTest, HandlerRateFollowsTheMinimumInterval) {
  struct Case {
    double fps;
    std::vector<std::uint64_t> frames;  // frames after registration that get a call, from 1
  };
  const std::vector<Case> cases = {
      {60, {3, 5, 7, 9, 11}},                  // every second frame, never the first
      {30, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},  // every frame
  };
  for (const auto& c : cases) {
    RunFrames(1, c.fps);  // move engine time off 0, which means "timing not started"
    receiver->frames.clear();
    sprite->onEnterFrame("Step", nullptr);
    const std::uint64_t start = engine.frame_count();
    RunFrames(11, c.fps);
    std::vector<std::uint64_t> got;
    for (auto f : receiver->frames) got.push_back(f - start);
    EXPECT_EQ(got, c.frames) << c.fps << " fps";
    sprite->RemoveEnterFrame();
  }
}

// A sprite holds one handler at a time. At 60 fps the first call comes on the third frame, hence
// one call after three frames. Pausing keeps the registration, while removal also ends isRunning.
TEST_F(SpriteTest, RegistrationPauseAndRemoval) {
  RunFrames(1);
  auto table = rw::ParamTable::Make({{"n", 1}});
  sprite->onEnterFrame("Other", nullptr);
  sprite->onEnterFrame("Step", table);  // replaces the first
  EXPECT_TRUE(sprite->isRunning());
  RunFrames(3);
  ASSERT_EQ(receiver->frames.size(), 1u);
  EXPECT_EQ(receiver->last_arg.AsTable(), table);
  EXPECT_EQ(ErrorCount(), 0);  // "Other" was never sent

  sprite->PauseRuning = true;
  RunFrames(10);
  EXPECT_EQ(receiver->frames.size(), 1u);
  sprite->PauseRuning = false;
  RunFrames(1);  // long overdue: the first frame after the pause calls
  EXPECT_EQ(receiver->frames.size(), 2u);

  sprite->RemoveEnterFrame();
  EXPECT_FALSE(sprite->isRunning());
  RunFrames(10);
  EXPECT_EQ(receiver->frames.size(), 2u);
}

TEST_F(SpriteTest, TargetKeySendsToAnotherObjectAndAMissingReceiverIsAnError) {
  RunFrames(1);
  rw::GameObject* page = engine.CreateObject("page");
  auto* page_receiver = page->AddBehaviour<Receiver>("Step");
  sprite->onEnterFrame("Step", rw::ParamTable::Make({{"target", rw::Value(page)}}));
  RunFrames(3);
  EXPECT_EQ(page_receiver->frames.size(), 1u);
  EXPECT_TRUE(receiver->frames.empty());

  // The error line is announced before the frames that produce it. Three frames hold one call, so
  // exactly one error is logged.
  rw::test::ExpectErrorLine("'Nobody' has no receiver on 'sprite'");
  sprite->onEnterFrame("Nobody", nullptr);
  RunFrames(3);
  EXPECT_EQ(ErrorCount(), 1);
  EXPECT_TRUE(LogContains("Nobody"));
}

// The handler ends at once, but the scene object goes only when the next frame runs.
TEST_F(SpriteTest, DisposeEndsTheHandlerAndTheSceneObject) {
  const rw::ObjectRef ref = object->ref();
  sprite->onEnterFrame("Step", nullptr);
  sprite->Dispose();
  EXPECT_FALSE(sprite->isRunning());
  RunFrames(1);
  EXPECT_EQ(engine.Resolve(ref), nullptr);
}

// For the corner 0, 0 the result is (0 - 400) / 100 = -4 and (240 - 0) / 100 = 2.4.
TEST_F(SpriteTest, DesignPositionsLandAtTheirWorldPoints) {
  struct Case {
    float x, y;
    rw::Vec3 world;
  };
  const std::vector<Case> cases = {
      {400, 240, {0, 0, 0}},
      {0, 0, {-4, 2.4f, 0}},
      {800, 480, {4, -2.4f, 0}},
  };
  for (const auto& c : cases) {
    // Starting from a far point with a non-zero z makes sure that all three coordinates are really
    // written, z being set to 0.
    object->SetPosition({9, 9, 9});
    sprite->SetFlashPostion(c.x, c.y);
    const rw::Vec3 p = object->position();
    EXPECT_FLOAT_EQ(p.x, c.world.x) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(p.y, c.world.y) << c.x << "," << c.y;
    EXPECT_EQ(p.z, 0);
    EXPECT_EQ(sprite->x(), c.x);
    EXPECT_EQ(sprite->y(), c.y);
  }
}

// World 1, 1 reads back as 400 + 100 = 500 and 240 - 100 = 140. The capital Y only stores its
// value; the next x call places both axes, which gives (240 - 100) / 100 = 1.4.
TEST_F(SpriteTest, ReadingBackAndMovingOneAxis) {
  object->SetPosition({1, 1, 0});
  sprite->ReSetPostion();
  EXPECT_FLOAT_EQ(sprite->x(), 500);
  EXPECT_FLOAT_EQ(sprite->y(), 140);

  sprite->SetFlashPostion(400, 240);
  sprite->Y(100);  // remembered, not applied
  EXPECT_EQ(sprite->y(), 100);
  EXPECT_FLOAT_EQ(object->position().y, 0);
  sprite->x(500);  // applies both
  EXPECT_FLOAT_EQ(object->position().x, 1);
  EXPECT_FLOAT_EQ(object->position().y, 1.4f);

  // Local placement is relative to the parent.
  rw::GameObject* parent = engine.CreateObject("parent");
  parent->SetPosition({1, 0, 0});
  object->SetParent(parent);
  // Local placement only divides by 100: there is no centre offset and y is not flipped. So 50
  // becomes 0.5 beside a parent at 1, and -100 becomes -1.
  sprite->SetLocalPostion(50, -100);
  EXPECT_FLOAT_EQ(object->position().x, 1.5f);
  EXPECT_FLOAT_EQ(object->position().y, -1);
}

// Engine angles grow the other way, so 30 is applied as -30. A NaN is remembered and logged, but
// the object keeps its last good angle.
TEST_F(SpriteTest, RotationIsClockwiseAndNaNIsNotApplied) {
  sprite->rotation(30);
  EXPECT_FLOAT_EQ(object->localRotation(), -30);
  sprite->rotation(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(object->localRotation(), -30);
  EXPECT_TRUE(std::isnan(sprite->rotation()));
  EXPECT_TRUE(LogContains("is Nan============"));
}

TEST_F(SpriteTest, ScaleIsUniform) {
  sprite->scale(2);
  EXPECT_EQ(object->localScale(), (rw::Vec3{2, 2, 2}));
  EXPECT_EQ(sprite->scale(), 2);
}

// Setting alpha replaces the whole colour with white, so the leaf's own tint is lost. An object
// without a renderer does not stop the walk to its children.
TEST_F(SpriteTest, AlphaWhitensEveryRendererInTheSubtree) {
  rw::GameObject* child = engine.CreateObject("child", object);
  rw::GameObject* grandchild = engine.CreateObject("grandchild", child);  // no renderer
  engine.CreateObject("leaf", grandchild)->AddRenderer().color = {0.2f, 0.3f, 0.4f, 1};
  object->AddRenderer().color = {0, 0, 0, 1};
  child->AddRenderer();
  sprite->alpha(0.5f);
  EXPECT_EQ(sprite->alpha(), 0.5f);
  EXPECT_EQ(object->renderer()->color, (rw::Color{1, 1, 1, 0.5f}));
  EXPECT_EQ(child->renderer()->color, (rw::Color{1, 1, 1, 0.5f}));
  EXPECT_EQ(grandchild->children()[0]->renderer()->color, (rw::Color{1, 1, 1, 0.5f}));
}

// Hiding acts only on a change from shown to hidden, whereas showing enables the collider on every
// call. Game code that switches the collider by hand must expect that difference.
TEST_F(SpriteTest, VisibilityRulesForTheCollider) {
  rw::Collider2D& collider = object->AddCollider2D({});
  object->AddRenderer();

  sprite->visible(false);
  EXPECT_FALSE(sprite->visible());
  EXPECT_FALSE(collider.enabled);
  EXPECT_EQ(object->renderer()->color.a, 0);

  // Already hidden: hiding again leaves the collider alone.
  collider.enabled = true;
  sprite->visible(false);
  EXPECT_TRUE(collider.enabled);

  sprite->visible(true);
  EXPECT_TRUE(sprite->visible());
  EXPECT_EQ(object->renderer()->color.a, 1);

  // Already shown: showing still enables the collider.
  collider.enabled = false;
  sprite->visible(true);
  EXPECT_TRUE(collider.enabled);
}

// The handler runs before the frame's input is recorded, so it sees the state left by the frame
// before. By frame: idle 0, press 0, release 1, press with release 0, and 0 again because game
// code cleared the state; that gives 0, 0, 1, 0, 0.
TEST_F(SpriteTest, TouchStateIsRecordedAfterTheHandler) {
  RunFrames(1);
  sprite->DalayTime = 0;
  std::vector<int> seen_by_handler;
  auto* probe = object->AddBehaviour<rw::Behaviour>();
  probe->OnMessage("Look",
                   [&](const rw::Value&) { seen_by_handler.push_back(sprite->MouseState()); });
  sprite->onEnterFrame("Look", nullptr);
  RunFrames(1);  // with no minimum interval the first step calls too

  Press(10, 10);
  RunFrames(1);
  EXPECT_EQ(sprite->MouseState(), 1);
  Release(10, 10);
  RunFrames(1);
  EXPECT_EQ(sprite->MouseState(), 0);
  Press(10, 10);
  Release(10, 10);  // both in one frame: the press wins
  RunFrames(1);
  EXPECT_EQ(sprite->MouseState(), 1);
  sprite->MouseState(0);  // a value set by game code stays until the next press or release
  RunFrames(1);
  EXPECT_EQ(sprite->MouseState(), 0);
  EXPECT_EQ(seen_by_handler, (std::vector<int>{0, 0, 1, 0, 0}));
}

// The sprite on the same object has no handler here, so the single Step call can only come from
// the base sprite.
TEST_F(SpriteTest, BaseSpriteRunsItsHandlerToo) {
  auto* base = object->AddBehaviour<BaseSprite>();
  RunFrames(1);
  base->onEnterFrame("Step", nullptr);
  RunFrames(3);
  EXPECT_EQ(receiver->frames.size(), 1u);
  base->SetFlashPostion(0, 0);
  EXPECT_FLOAT_EQ(object->position().x, -4);
}

// These conversions shift the origin and flip y but do not scale: 500 - 400 = 100 and 240 - 140 =
// 100. Dividing by 100 is left to getRealPos. After Reinit to 400 x 240 each ratio is 2, from 800
// / 400 and 480 / 240, so 10 becomes 20.
TEST(CoordinateSystemTest, ConversionsAndReinit) {
  CoordinateSystem::ResetStatics();
  EXPECT_EQ(CoordinateSystem::FlashXToWorldX(500), 100);
  EXPECT_EQ(CoordinateSystem::FlashYToWorldY(140), 100);
  EXPECT_EQ(CoordinateSystem::WorldXToFlashX(100), 500);
  EXPECT_EQ(CoordinateSystem::WorldYToFlashY(100), 140);
  EXPECT_EQ(CoordinateSystem::getRealPos(250), 2.5f);
  EXPECT_EQ(CoordinateSystem::Clip_width, 800);
  CoordinateSystem::Reinit(400, 240);
  EXPECT_EQ(CoordinateSystem::Clip_width, 400);
  EXPECT_EQ(CoordinateSystem::DesignToRealX(10), 20);
  EXPECT_EQ(CoordinateSystem::DesignToRealY(10), 20);
  CoordinateSystem::ResetStatics();
  EXPECT_EQ(CoordinateSystem::XRatio, 1);
  EXPECT_EQ(CoordinateSystem::Clip_height, 480);
}

class AdapteInterfaceTest : public rw::test::EngineTest {};

// Both moves change y alone. The world height ends at 1 from the parent, 0.5 from the local move
// and 1 from the world move, 2.5 in all.
TEST_F(AdapteInterfaceTest, MovesAddWorldUnitsToY) {
  rw::GameObject* parent = engine.CreateObject("parent");
  parent->SetPosition({0, 1, 0});
  rw::GameObject* obj = engine.CreateObject("obj", parent);
  obj->SetLocalPosition({2, 0, 3});
  AdapteInterface::MoveLocalBy(obj, 0.5f);
  EXPECT_EQ(obj->localPosition(), (rw::Vec3{2, 0.5f, 3}));
  AdapteInterface::MoveBy(obj, 1);
  EXPECT_FLOAT_EQ(obj->position().y, 2.5f);
  EXPECT_FLOAT_EQ(obj->position().x, 2);
}

}  // namespace
