/*
 * Reads the time from a replaceable clock kept in one function-local static, or from the system
 * while that clock is empty.
 */
#include "platform/local_time.h"

#include <chrono>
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
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0.
  return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace rw
