#pragma once
// Paces the frame loop to a fixed rate (60 frames a second) on a display
// that calls back at its own refresh rate (60, 90, 120, 144 Hz ...): the
// game counts its physics in frames, so it must see the same frames per
// second on every display. Frames fall on a fixed schedule; a display
// callback runs a frame only when one is due, and a frame that comes late
// (a slow display, a busy phone) advances engine time by every period it
// covered, up to a cap, so the game neither races nor jumps.

#include <optional>

namespace rw {

class FramePacer {
 public:
  // period and max_step in seconds.
  explicit FramePacer(double period = 1.0 / 60, double max_step = 0.25)
      : period_(period), max_step_(max_step) {}

  // Called at each display callback with the time in seconds. Returns the
  // engine step to run a frame with now, or nothing when no frame is due.
  // The first call runs a frame of step 0.
  std::optional<double> Tick(double now);
  // After a pause (a hidden page): the next call runs a frame of one period
  // at once and the schedule starts again from it.
  void Restart() { restart_ = true; }
  // Seconds from the last frame's place in the schedule to now, at most one
  // period: how far past that frame a picture drawn now stands.
  double SinceFrame(double now) const;
  double period() const { return period_; }

 private:
  double period_;
  double max_step_;
  double due_ = 0;  // time the next frame is due
  bool started_ = false;
  bool restart_ = false;
};

}  // namespace rw
