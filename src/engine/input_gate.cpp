/*
 * Forwards events until a second button change, then holds that and everything after it.
 */
#include "engine/input_gate.h"

namespace rw {

void InputGate::Queue(Engine& engine, const InputEvent& event) {
  const bool change = event.kind == InputKind::Down || event.kind == InputKind::Up;
  if (!held_.empty() || (change && changed_this_frame_)) {
    held_.push_back(event);
    return;
  }
  changed_this_frame_ = changed_this_frame_ || change;
  engine.QueueInput(event);
}

void InputGate::NextFrame(Engine& engine) {
  changed_this_frame_ = false;
  std::deque<InputEvent> waiting;
  // Queue both tests and refills held_; without emptying it first, every event would be held
  // again.
  waiting.swap(held_);
  for (const InputEvent& event : waiting) Queue(engine, event);
}

}  // namespace rw
