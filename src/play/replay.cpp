#include "play/replay.h"

#include "engine/engine.h"
#include "play/human.h"
#include "play/run_world.h"
#include "play/sandbox.h"
#include "play/segment_table.h"

namespace {

// The play page's world with nothing of the page.
class ReplayWorld : public RunWorld {
 public:
  explicit ReplayWorld(rw::GameObject* root) { SetWorldRoot(root); }
  bool retired = false;  // a segment went out of play since the last frame

 protected:
  void RetireField(Field* f) override {
    RunWorld::RetireField(f);
    retired = true;
  }
};

}  // namespace

ReplayOutcome ReplayRun(const RunRecord& record, int step_budget) {
  ReplayOutcome out;
  rw::Engine engine;
  // As the play page starts: the figure's links draw from the record's
  // random state, the first segment is laid before the figure is made.
  engine.random().Restore(record.start);
  RegisterFigureTemplates(engine);
  ReplayWorld world(engine.CreateObject("MainPage"));
  world.fields = RegisterSegmentAreaTemplates(engine);
  world.max_field = static_cast<int>(world.fields.size());
  world.addNextFields();
  Human* human = world.MakeFigure("Human");
  if (!human) return out;
  std::size_t next = 0;
  while (out.steps < step_budget) {
    world.StepFigure();
    ++out.steps;
    for (; next < record.shots.size() && record.shots[next].step == out.steps; ++next) {
      Human::xmouse = record.shots[next].x;
      Human::ymouse = record.shots[next].y;
      human->fire();
    }
    const RunWorld::Followed step = world.FollowFigure(0);
    out.score = step.score;
    // A frame frees the segment gone out of play, as the game's frames do
    // (the engine frees destroyed objects at a frame's end); otherwise a
    // long run would carry every segment it passed.
    if (world.retired) {
      engine.RunFrame(0);
      world.retired = false;
    }
    if (RunWorld::Fell(step.c_x, step.head) || out.steps >= record.steps) {
      out.ended = true;
      break;
    }
  }
  out.end_state = EndStateHash(*human);
  return out;
}
