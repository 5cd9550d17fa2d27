#pragma once
// A token bucket per client address: `rate` requests a second on average,
// up to `burst` at once. Addresses idle for a minute are forgotten.

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace svc {

class RateLimit {
 public:
  using Clock = std::chrono::steady_clock;
  // False when the address has used up its allowance; rate 0 allows all.
  bool Allow(const std::string& address, int rate, int burst, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens;
    Clock::time_point last;
  };
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  Clock::time_point last_sweep_{};
};

}  // namespace svc
