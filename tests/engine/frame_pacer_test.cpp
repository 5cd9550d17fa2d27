#include "engine/frame_pacer.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Display {
  std::string name;
  double hz;
  double jitter_ms;  // callbacks alternate early and late by this much
  int frames;        // frames expected in 10 s
};

// Ten seconds of display callbacks: the game must get 60 frames a second
// and engine time must follow the clock whatever the refresh rate.
TEST(FramePacerTest, SixtyFramesASecondOnEveryDisplay) {
  const std::vector<Display> displays = {
      {"60 Hz", 60, 0, 600},
      {"60 Hz with jitter", 60, 3, 600},
      {"90 Hz", 90, 0, 600},
      {"120 Hz", 120, 0, 600},
      {"144 Hz", 144, 0, 600},
      {"120 Hz with jitter", 120, 1, 600},
      {"30 Hz (slow phone)", 30, 0, 300},
      {"45 Hz", 45, 0, 450},
  };
  for (const Display& d : displays) {
    SCOPED_TRACE(d.name);
    rw::FramePacer pacer;
    int frames = 0;
    double engine_time = 0;
    const int callbacks = static_cast<int>(std::lround(10 * d.hz));
    for (int i = 0; i <= callbacks; ++i) {
      const double jitter = (i % 2 == 0 ? 1 : -1) * d.jitter_ms / 1000;
      const double now = 5 + i / d.hz + (i > 0 && i < callbacks ? jitter : 0);
      if (auto step = pacer.Tick(now)) {
        ++frames;
        engine_time += *step;
        EXPECT_GE(*step, 0);
      }
    }
    EXPECT_NEAR(frames, d.frames + 1, 2);  // + the first frame
    EXPECT_NEAR(engine_time, 10.0, 0.05);
  }
}

TEST(FramePacerTest, StallsAdvanceTimeByTheCapAndPausesByOnePeriod) {
  rw::FramePacer pacer(1.0 / 60, 0.25);
  EXPECT_EQ(pacer.Tick(1.0), 0.0);  // first frame
  ASSERT_TRUE(pacer.Tick(1.0 + 1.0 / 60));
  // A stall of two seconds: one capped step, then the schedule goes on from there.
  EXPECT_DOUBLE_EQ(*pacer.Tick(3.0), 0.25);
  EXPECT_FALSE(pacer.Tick(3.001));
  EXPECT_NEAR(*pacer.Tick(3.0 + 1.0 / 60), 1.0 / 60, 1e-9);
  // After a pause (hidden page) the time away is not played.
  pacer.Restart();
  EXPECT_NEAR(*pacer.Tick(100.0), 1.0 / 60, 1e-9);
  EXPECT_FALSE(pacer.Tick(100.005));
  EXPECT_NEAR(*pacer.Tick(100.0 + 1.0 / 60), 1.0 / 60, 1e-9);
}

// A picture drawn between frames stands as far past the last frame as the
// clock has come: 0 at the frame, growing with the clock, never past one period.
TEST(FramePacerTest, PicturesBetweenFramesKnowHowFarPastTheLastFrameTheyAre) {
  rw::FramePacer pacer(1.0 / 60, 0.25);
  EXPECT_EQ(pacer.SinceFrame(1.0), 0);  // no frame yet
  ASSERT_TRUE(pacer.Tick(1.0));
  EXPECT_NEAR(pacer.SinceFrame(1.0), 0, 1e-9);
  EXPECT_NEAR(pacer.SinceFrame(1.007), 0.007, 1e-9);   // a 144 Hz picture
  EXPECT_NEAR(pacer.SinceFrame(1.5), 1.0 / 60, 1e-9);  // late: at most a period
  ASSERT_TRUE(pacer.Tick(1.0 + 1.0 / 60 - 0.002));     // a little early
  EXPECT_EQ(pacer.SinceFrame(1.0 + 1.0 / 60 - 0.002), 0);
  EXPECT_NEAR(pacer.SinceFrame(1.0 + 1.5 / 60), 0.5 / 60, 1e-9);
}

}  // namespace
