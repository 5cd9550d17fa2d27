#pragma once
// Runs verified by replay. A new best comes with the record of its run
// (the game's play/run_record.h: "rwrun<version> <state> <state> <steps>
// <score> <step>:<x>:<y> ..."); the service plays it again with the game's
// own simulation (the rw_sim library: play/replay.h, the figure and the
// segments' collision areas, no window, renderer or sound) and takes the
// score only when that replay ends at the record's step with exactly its
// score.
//
// The replays run in this process, on a pool of worker threads: each
// thread steps an engine of its own (the simulation's current engine and
// aim point are per thread), so replays run side by side. Each replay is
// bounded: the record's size and steps (checked before it runs, then by
// the record's own reader) and a step budget that ends a replay going on
// too long; no thread is ever stopped from outside.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace svc {

struct RunHeader {
  int version = 0;
  int steps = 0;
  int score = 0;
};
// The header of a record, or nothing with `why` set.
std::optional<RunHeader> ReadRunHeader(const std::string& record, std::string& why);

struct VerifyLimits {
  int workers = 2;
  int max_steps = 72000;  // 40 minutes of game steps; also the replay's step budget
};

struct Verdict {
  bool ok = false;
  std::string reason;  // why not
};

class Verifier {
 public:
  explicit Verifier(VerifyLimits limits);
  ~Verifier();  // waits for the replays under way
  Verifier(const Verifier&) = delete;
  Verifier& operator=(const Verifier&) = delete;

  bool enabled() const { return !workers_.empty(); }
  // Blocks until a worker has replayed the record.
  Verdict Check(const std::string& record, int score);

  // One replay in the calling thread (the workers' job; the load figures).
  static Verdict Replay(const VerifyLimits& limits, const std::string& record, int score);

  // For the metrics: records replayed, those refused by their replay, the
  // workers' seconds spent replaying, records waiting for a worker.
  struct Figures {
    long replayed = 0;
    long refused = 0;
    double seconds = 0;
    long waiting = 0;
  };
  Figures figures() const;

 private:
  struct Job {
    const std::string* record;
    int score;
    Verdict verdict;
    bool done = false;
  };
  void Work();

  VerifyLimits limits_;
  mutable std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::deque<Job*> queue_;
  bool stopping_ = false;
  long replayed_ = 0;  // under mutex_, as the rest
  long refused_ = 0;
  double seconds_ = 0;
  std::vector<std::thread> workers_;
};

}  // namespace svc
