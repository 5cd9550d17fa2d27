/*
 * Checks easing functions as plain calls of (start, end, t), with no engine behind them. One table
 * holds the curves that meet both ends and runs them all through the same end and midpoint checks.
 * A second table pins single values, among them curves that miss their ends, clamp t or go past
 * the range. The last test covers the height of an overshoot and a function that takes an
 * amplitude and t.
 */
#include "stage/base_ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Curve = float (*)(float, float, float);

struct Named {
  const char* name;
  Curve f;
};

// Makes the name and the function pointer from one token, so they cannot disagree. That matters
// beyond messages, because the midpoint check picks its curves by name.
#define CURVE(fn)      \
  Named {              \
#fn, &BaseEase::fn \
  }

// Curves that start at start, end at end, and (for in-out) pass the midpoint.
const std::vector<Named> kEndpointCurves = {
    CURVE(linear),         CURVE(easeInQuad),      CURVE(easeOutQuad),    CURVE(easeInOutQuad),
    CURVE(easeInCubic),    CURVE(easeOutCubic),    CURVE(easeInOutCubic), CURVE(easeInQuart),
    CURVE(easeOutQuart),   CURVE(easeInOutQuart),  CURVE(easeInQuint),    CURVE(easeOutQuint),
    CURVE(easeInOutQuint), CURVE(easeInSine),      CURVE(easeOutSine),    CURVE(easeInOutSine),
    CURVE(easeInCirc),     CURVE(easeOutCirc),     CURVE(easeInOutCirc),  CURVE(easeInBounce),
    CURVE(easeOutBounce),  CURVE(easeInOutBounce), CURVE(easeInBack),     CURVE(easeOutBack),
    CURVE(easeInOutBack),  CURVE(easeInElastic),   CURVE(easeOutElastic), CURVE(easeInOutElastic),
};

// The range 2 to 12 is used because 0 to 1 would hide a curve that forgets to add the start or to
// scale by the distance. The midpoint is (2 + 12) / 2 = 7.
TEST(BaseEaseTest, CurvesRunFromStartToEnd) {
  for (const auto& c : kEndpointCurves) {
    EXPECT_NEAR(c.f(2, 12, 0), 2, 1e-5) << c.name;
    EXPECT_NEAR(c.f(2, 12, 1), 12, 1e-5) << c.name;
    if (std::string(c.name).find("InOut") != std::string::npos) {
      EXPECT_NEAR(c.f(2, 12, 0.5f), 7, 1e-5) << c.name;
    }
  }
}

// The exponential curves are here and not in the table above because they miss their ends by
// 1/1024, or by 1/2048 for the in-out form. clerp takes angles: 350 to 10 is a turn of +20, so
// halfway is 360, not wrapped to 0. easeInQuad at t = 1.5 gives 10 * 2.25 = 22.5. easeInBounce
// mirrors easeOutBounce: its value at 0.8 is 1 minus the other's at 0.2.
TEST(BaseEaseTest, ValuesAlongTheCurves) {
  struct Case {
    Named curve;
    float start, end, t, expected;
  };
  const std::vector<Case> cases = {
      {CURVE(linear), 0, 10, 1.5f, 10},  // clamped
      {CURVE(linear), 0, 10, -1, 0},
      {CURVE(easeInQuad), 0, 10, 1.5f, 22.5f},  // not clamped
      {CURVE(clerp), 350, 10, 0.5f, 360},       // the short way round
      {CURVE(clerp), 10, 350, 0.5f, 0},
      {CURVE(clerp), 10, 90, 0.5f, 50},
      {CURVE(spring), 0, 1, 1, 1},
      {CURVE(spring), 0, 1, 0.5f, 1.0510158f},  // past the end before it settles
      {CURVE(spring), 0, 1, 2, 1},              // clamped
      {CURVE(easeInExpo), 0, 1, 0, 1.0f / 1024},
      {CURVE(easeOutExpo), 0, 1, 1, 1 - 1.0f / 1024},
      {CURVE(easeInOutExpo), 0, 1, 0, 1.0f / 2048},
      {CURVE(easeInOutExpo), 0, 1, 1, 1 - 1.0f / 2048},
      {CURVE(easeInOutExpo), 0, 1, 0.5f, 0.5f},
      {CURVE(easeOutBounce), 0, 1, 0.2f, 0.3025f},    // first arc
      {CURVE(easeOutBounce), 0, 1, 0.5f, 0.765625f},  // second
      {CURVE(easeOutBounce), 0, 1, 0.8f, 0.94f},      // third
      {CURVE(easeOutBounce), 0, 1, 0.95f, 0.98453125f},
      {CURVE(easeInBounce), 0, 1, 0.8f, 1 - 0.3025f},
      {CURVE(easeInBack), 0, 1, 0.5f, -0.0876975f},  // dips below start
      {CURVE(easeOutSine), 0, 1, 0.5f, 0.70710678f},
      {CURVE(easeInCirc), 0, 1, 0.5f, 0.1339746f},
      {CURVE(easeOutElastic), 0, 1, 0.5f, 1.015625f},
      {CURVE(easeInElastic), 0, 1, 0.3f, -0.00390625f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(c.curve.f(c.start, c.end, c.t), c.expected, 2e-5)
        << c.curve.name << "(" << c.start << ", " << c.end << ", " << c.t << ")";
  }
}

TEST(BaseEaseTest, OutBackOvershootsAndPunchDecays) {
  float peak = 0;
  // The peak is searched in steps of 0.001, fine enough for a tolerance of 0.001 around a ten
  // percent overshoot.
  for (int i = 0; i <= 1000; ++i) peak = std::max(peak, BaseEase::easeOutBack(0, 1, i / 1000.0f));
  EXPECT_NEAR(peak, 1.1f, 1e-3);
  // punch has to be exactly 0 at both ends, so that an object moved by it starts and finishes at
  // rest.
  EXPECT_EQ(BaseEase::punch(1, 0), 0);
  EXPECT_EQ(BaseEase::punch(1, 1), 0);
  EXPECT_NEAR(BaseEase::punch(1, 0.1f), 0.4330127f, 1e-5);
}

}  // namespace
