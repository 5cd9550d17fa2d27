/*
 * Grants or refuses a request by refilling the address's bucket for the time since its last call,
 * all under one mutex.
 */
#include "rate_limit.h"

#include <algorithm>

namespace svc {

bool RateLimit::Allow(const std::string& address, int rate, int burst, Clock::time_point now) {
  if (rate <= 0) return true;
  std::lock_guard lock(mutex_);
  if (now - last_sweep_ > std::chrono::minutes(1)) {
    std::erase_if(buckets_,
                  [&](const auto& kv) { return now - kv.second.last > std::chrono::minutes(1); });
    last_sweep_ = now;
  }
  auto [it, fresh] = buckets_.try_emplace(address, Bucket{static_cast<double>(burst), now});
  Bucket& b = it->second;
  if (!fresh) {
    const double seconds = std::chrono::duration<double>(now - b.last).count();
    // At rate 2 and burst 10, 3 tokens after 1.5 seconds become 3 + 1.5 * 2 = 6.
    b.tokens = std::min(static_cast<double>(burst), b.tokens + seconds * rate);
    b.last = now;
  }
  if (b.tokens < 1.0) return false;
  b.tokens -= 1.0;
  return true;
}

}  // namespace svc
