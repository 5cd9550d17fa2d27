#include "engine/frame_pacer.h"

#include <cmath>

namespace rw {

std::optional<double> FramePacer::Tick(double now) {
  if (!started_ || restart_) {
    const double step = started_ ? period_ : 0.0;
    started_ = true;
    restart_ = false;
    due_ = now + period_;
    return step;
  }
  // Display callbacks jitter around their nominal times; a callback a
  // little early for its frame still runs it.
  const double tolerance = period_ * 0.25;
  if (now < due_ - tolerance) return std::nullopt;
  const double periods = std::floor((now + tolerance - due_) / period_) + 1;
  const double step = periods * period_;
  if (step > max_step_) {
    due_ = now + period_;  // too far behind: do not catch up
    return max_step_;
  }
  due_ += step;
  return step;
}

double FramePacer::SinceFrame(double now) const {
  if (!started_) return 0;
  const double since = now - (due_ - period_);
  return since < 0 ? 0 : (since > period_ ? period_ : since);
}

}  // namespace rw
