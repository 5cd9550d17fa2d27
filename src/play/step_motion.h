#pragma once
// What the game step moves, drawn where it stands at the picture's time.
// The step runs at most every DalayTime (0.018 s), so at 60 frames a second
// it moves the figure every other frame, and a display of 120 or 144 Hz
// shows several pictures per step. Each step hands over its positions
// (design units, the same order every step); a picture draws them between
// the last two steps, by how far the picture's time has come from the
// latest step: at the latest step's own frame the step before it, one step
// interval later the latest. The picture trails the step by one interval,
// as fixed-step games do; the step itself is left as it is.

#include <cstddef>
#include <vector>

#include "engine/math.h"

namespace rw {
class Engine;
}

class StepMotion {
 public:
  // After a step at engine time `time`: forget the oldest positions and
  // start the list of this step's.
  void Stepped(double time);
  void Add(float x, float y) { cur_.push_back({x, y}); }
  // 0 draws the step before the latest, 1 the latest; 1 when there is only
  // one step yet or the steps stopped (a paused game shows where it stands).
  float Alpha(const rw::Engine& engine) const;
  // Point i at alpha; the latest position when the previous step had no such point.
  rw::Vec2 At(std::size_t i, float alpha) const;
  std::size_t size() const { return cur_.size(); }
  void Clear();

 private:
  std::vector<rw::Vec2> prev_, cur_;
  double prev_time_ = -1, cur_time_ = -1;
};
