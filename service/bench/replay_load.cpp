// The replays of scripts/service-load-replays: each record file given is
// verified N times in this thread as a worker of the service verifies it
// (Verifier::Replay: the checks, the record's reader, the simulation), and
// the thread's CPU time a replay is printed with the run's steps.
// Usage: ropewick-service-replays N RECORD_FILE...
// Prints per file: "<steps> <score> <cpu seconds a replay>".

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "verifier.h"

namespace {

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: ropewick-service-replays N RECORD_FILE...\n");
    return 2;
  }
  const int n = std::atoi(argv[1]);
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string record = text.str();
    std::string why;
    const auto header = svc::ReadRunHeader(record, why);
    if (!header) {
      std::fprintf(stderr, "%s: %s\n", argv[i], why.c_str());
      return 1;
    }
    const svc::VerifyLimits limits{1, 1 << 24};
    const double start = ThreadSeconds();
    for (int k = 0; k < n; ++k) {
      const svc::Verdict v = svc::Verifier::Replay(limits, record, header->score);
      if (!v.ok) {
        std::fprintf(stderr, "%s: refused: %s\n", argv[i], v.reason.c_str());
        return 1;
      }
    }
    std::printf("%d %d %.6f\n", header->steps, header->score, (ThreadSeconds() - start) / n);
  }
  return 0;
}
