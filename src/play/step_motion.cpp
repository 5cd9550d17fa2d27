#include "play/step_motion.h"

#include <algorithm>

#include "engine/engine.h"

namespace {

// Steps further apart than this (a pause, a stalled frame) are not drawn
// between: the picture goes to the latest positions within this time.
constexpr double kLongestBlend = 0.05;

}  // namespace

void StepMotion::Stepped(double time) {
  prev_.swap(cur_);
  cur_.clear();
  prev_time_ = cur_time_;
  cur_time_ = time;
}

float StepMotion::Alpha(const rw::Engine& engine) const {
  if (prev_time_ < 0 || prev_.size() != cur_.size()) return 1;
  const double interval = std::min(cur_time_ - prev_time_, kLongestBlend);
  if (!(interval > 0)) return 1;
  const double since = engine.precise_time() + engine.draw_lag() - cur_time_;
  return static_cast<float>(std::clamp(since / interval, 0.0, 1.0));
}

rw::Vec2 StepMotion::At(std::size_t i, float alpha) const {
  const rw::Vec2 b = cur_[i];
  if (i >= prev_.size() || alpha >= 1) return b;
  const rw::Vec2 a = prev_[i];
  return {a.x + (b.x - a.x) * alpha, a.y + (b.y - a.y) * alpha};
}

void StepMotion::Clear() {
  prev_.clear();
  cur_.clear();
  prev_time_ = cur_time_ = -1;
}
