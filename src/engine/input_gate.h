#pragma once
// Live input for a frame loop: each frame takes at most one press or
// release. The game reads the button's change once per frame (a press and
// a release in one frame leave it pressed), so a tap shorter than a frame
// would lose its release and fire no rope. Events after a second change
// wait for the next frame, in order. Input scripts bypass the gate: they
// say exactly which frame gets what.

#include <deque>

#include "engine/engine.h"
#include "engine/input.h"

namespace rw {

class InputGate {
 public:
  // Hands the event to the engine now, or holds it for a later frame.
  void Queue(Engine& engine, const InputEvent& event);
  // After a frame: the held events, up to the next second change.
  void NextFrame(Engine& engine);
  std::size_t held() const { return held_.size(); }

 private:
  std::deque<InputEvent> held_;
  bool changed_this_frame_ = false;
};

}  // namespace rw
