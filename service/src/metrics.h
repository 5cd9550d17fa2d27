#pragma once
// The service's figures in Prometheus's text format (GET /metrics):
// requests by route and status, their latency as histograms by route,
// failures at the store. Gauges that others own (connections, the write
// queue, the rank index) are passed in when the text is made.

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace svc {

// The routes, a fixed set: a label per path would let clients grow the
// metrics without bound.
enum class Route { kPost, kLeaderboard, kIcon, kHealth, kReady, kMetrics, kOther, kCount };
const char* RouteName(Route r);

class Metrics {
 public:
  void Count(Route route, int status, double seconds);
  void StoreError() { store_errors_.fetch_add(1, std::memory_order_relaxed); }

  struct Gauge {
    std::string name, help, type;  // type: "gauge" or "counter"
    double value;
  };
  std::string Text(const std::vector<Gauge>& more) const;

 private:
  static constexpr std::array<double, 12> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                      0.05,   0.1,   0.25,   0.5,   1,    5};
  struct Histogram {
    std::array<long, kBuckets.size()> buckets{};
    long count = 0;
    double sum = 0;
  };
  mutable std::mutex mutex_;
  std::map<std::pair<Route, int>, long> requests_;
  std::array<Histogram, static_cast<std::size_t>(Route::kCount)> latency_{};
  std::atomic<long> store_errors_{0};
};

}  // namespace svc
