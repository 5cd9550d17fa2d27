#pragma once
// The local date and time, the one door game code has to the wall clock.
// Tests replace the clock to set any date.

#include <functional>

namespace rw {

struct LocalTime {
  int year = 2000;
  int month = 1;  // 1..12
  int day = 1;    // day of the month, 1..31
  int hour = 0;   // 0..23
  int minute = 0;
  int second = 0;  // 0..60 (a leap second)
};

LocalTime LocalNow();

using LocalClock = std::function<LocalTime()>;
// Replaces the clock; an empty one restores the system's.
void SetLocalClock(LocalClock clock);

}  // namespace rw
