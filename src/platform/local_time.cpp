#include "platform/local_time.h"

#include <ctime>

namespace rw {
namespace {

LocalClock& Clock() {
  static LocalClock clock;
  return clock;
}

}  // namespace

void SetLocalClock(LocalClock clock) {
  Clock() = std::move(clock);
}

LocalTime LocalNow() {
  if (Clock()) return Clock()();
  // std::time rather than std::chrono's clock, which throws a system_error
  // (bringing printf's core into the browser's module for its texts).
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace rw
