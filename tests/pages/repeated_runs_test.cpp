// The whole game scene played run after run in one process: whatever a run
// makes (scene objects, textures, tweens, waiting tasks, event listeners)
// goes with it, so the game holds as much at the start of the twelfth run
// as at the start of the third.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "engine/engine.h"
#include "engine/tween.h"
#include "pages/game_control.h"
#include "pages/game_scene.h"
#include "pages/main_page.h"
#include "pages/page_interface.h"
#include "platform/app.h"
#include "stage/event_dispatcher.h"
#include "stage/game_button.h"
#include "support/data_fixture.h"
#include "support/game_textures.h"

namespace rw::test {
namespace {

struct Census {
  std::size_t objects = 0, textures = 0, tweens = 0, tasks = 0, listeners = 0;
  bool operator==(const Census&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Census& c) {
  return out << "{objects " << c.objects << ", textures " << c.textures << ", tweens " << c.tweens
             << ", tasks " << c.tasks << ", listeners " << c.listeners << "}";
}

class RepeatedRunsTest : public DataTest {
 protected:
  Census Count() {
    Census c;
    c.objects = engine.object_count();
    c.textures = engine.textures().size();
    c.tweens = Tweens::Of(engine).size();
    engine.ForEachObject([&](const GameObject& o) {
      for (const auto& b : o.behaviours()) {
        c.tasks += b->task_count();
        if (const auto* d = dynamic_cast<const EventDispatcher*>(b.get()))
          for (const auto& [type, handlers] : d->listners) c.listeners += handlers.size();
      }
    });
    return c;
  }

  // Presses and releases the button of this name on the shown page, if it has one.
  bool Press(PageInterface& page, const char* name) {
    GameObject* o = page.gameObject()->FindDescendant(name);
    if (!o || !o->GetBehaviour<GameButton>() || !o->activeInHierarchy()) return false;
    Vec2 offset;
    if (const Collider2D* c2 = o->collider2d())
      std::visit([&](const auto& shape) { offset = shape.offset; }, c2->shape);
    else if (const BoxCollider3D* c3 = o->collider3d())
      offset = c3->offset;
    const Vec2 c = o->WorldTransform().Apply(offset);
    const Vec3 px = engine.WorldToScreenPoint({c.x, c.y, 0});
    engine.QueueInput({InputKind::Down, px.x, px.y});
    RunFrames(3);
    engine.QueueInput({InputKind::Up, px.x, px.y});
    return true;
  }
};

TEST_F(RepeatedRunsTest, NothingGrowsFromOneRunToTheNext) {
  AddGameTextures(engine);
  BuildGameScene(engine, AppOptions{});
  std::vector<Census> at_start;  // at the first step of each run
  bool playing = false;
  for (int frame = 0; frame < 60 * 60 * 5 && at_start.size() < 12; ++frame) {
    RunFrames(1);
    GameControl* control = SceneController(engine);
    ASSERT_NE(control, nullptr);
    PageInterface* page = control->CurrentPage();
    auto* play = dynamic_cast<MainPage*>(page);
    const bool now_playing = play && play->human;
    if (now_playing && !playing) at_start.push_back(Count());
    playing = now_playing;
    // Left alone the figure falls and the run ends; elsewhere "Play" (game
    // over) or "Go" (menu) starts the next, once the page has come in.
    if (!play && page && page->init && !control->IsSliding() && frame % 20 == 0)
      if (!Press(*page, "Play")) Press(*page, "Go");
  }
  ASSERT_EQ(at_start.size(), 12u) << "the runs did not follow one another";
  // The first runs make what is kept for later (captions, the texture cache).
  for (std::size_t run = 3; run < at_start.size(); ++run)
    EXPECT_EQ(at_start[run], at_start[2]) << "run " << run + 1;
  EXPECT_EQ(ErrorCount(), 0);
}

}  // namespace
}  // namespace rw::test
