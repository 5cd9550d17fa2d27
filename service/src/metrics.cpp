/*
 * Counts each answered request by route and status, adds its duration to the route's histogram,
 * and renders it all in the Prometheus text format. Count and Text share one mutex, so a rendering
 * never shows a request in the totals but not in its histogram. Gauges measured elsewhere are
 * handed to Text and appended at the end.
 */
#include "metrics.h"

#include <cstdio>

namespace svc {

// Paths without a route of their own share "other", so clients can't add label values by inventing
// paths.
const char* RouteName(Route r) {
  switch (r) {
    case Route::kPost:
      return "/";
    case Route::kLeaderboard:
      return "/leaderboard";
    case Route::kIcon:
      return "/images/icon";
    case Route::kHealth:
      return "/health";
    case Route::kReady:
      return "/ready";
    case Route::kMetrics:
      return "/metrics";
    case Route::kOther:
    case Route::kCount:
      break;
  }
  return "other";
}

void Metrics::Count(Route route, int status, double seconds) {
  std::lock_guard lock(mutex_);
  ++requests_[{route, status}];
  Histogram& h = latency_[static_cast<std::size_t>(route)];
  // Buckets are cumulative, as the format requires: with bounds 0.1, 0.5 and 1, a reply after 0.3
  // s counts in the last two. One slower than every bound shows only in count and sum.
  for (std::size_t i = 0; i < kBuckets.size(); ++i)
    if (seconds <= kBuckets[i]) ++h.buckets[i];
  ++h.count;
  h.sum += seconds;
}

namespace {

// Nine significant digits without padding: 0.25 stays "0.25", where std::to_string would give
// "0.250000" and lose very small values.
std::string Number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

}  // namespace

std::string Metrics::Text(const std::vector<Gauge>& more) const {
  std::string t;
  t += "# HELP ropewick_requests_total Requests answered, by route and status.\n";
  t += "# TYPE ropewick_requests_total counter\n";
  std::lock_guard lock(mutex_);
  for (const auto& [key, n] : requests_)
    t += std::string("ropewick_requests_total{route=\"") + RouteName(key.first) + "\",status=\"" +
         std::to_string(key.second) + "\"} " + std::to_string(n) + "\n";
  t += "# HELP ropewick_request_duration_seconds Time from a request's first byte to its reply.\n";
  t += "# TYPE ropewick_request_duration_seconds histogram\n";
  for (std::size_t r = 0; r < latency_.size(); ++r) {
    const Histogram& h = latency_[r];
    // A route has no histogram lines until its first request.
    if (h.count == 0) continue;
    const std::string route = RouteName(static_cast<Route>(r));
    for (std::size_t i = 0; i < kBuckets.size(); ++i)
      t += "ropewick_request_duration_seconds_bucket{route=\"" + route + "\",le=\"" +
           Number(kBuckets[i]) + "\"} " + std::to_string(h.buckets[i]) + "\n";
    // The +Inf bucket holds every request, so it must equal the _count line below.
    t += "ropewick_request_duration_seconds_bucket{route=\"" + route + "\",le=\"+Inf\"} " +
         std::to_string(h.count) + "\n";
    t += "ropewick_request_duration_seconds_sum{route=\"" + route + "\"} " + Number(h.sum) + "\n";
    t += "ropewick_request_duration_seconds_count{route=\"" + route + "\"} " +
         std::to_string(h.count) + "\n";
  }
  t += "# HELP ropewick_store_errors_total Requests that failed at the store.\n";
  t += "# TYPE ropewick_store_errors_total counter\n";
  t += "ropewick_store_errors_total " + std::to_string(store_errors_.load()) + "\n";
  // Names, help and types go out as given, without escaping, so the caller must pass valid ones.
  for (const Gauge& g : more) {
    t += "# HELP " + g.name + " " + g.help + "\n";
    t += "# TYPE " + g.name + " " + g.type + "\n";
    t += g.name + " " + Number(g.value) + "\n";
  }
  return t;
}

}  // namespace svc
