#pragma once
// Runs verified by replay. A new best comes with the record of its run
// (the game's play/run_record.h: "rwrun<version> <state> <state> <steps>
// <score> <step>:<x>:<y> ..."); the service has the game play it again,
// headless (no window, no sound, no network), and takes the score only when
// that replay ends at the record's step with exactly its score.
//
// The replay is the game's own program (`verify_program`), one process per
// run on a pool of worker threads: the game keeps its state in class-wide
// values (its design), so one process can play one run at a time, and a
// process of its own also keeps a hostile record away from the service's
// memory. Each replay is bounded: the record's size and steps (checked
// before it runs), its frames, and a time limit after which it is killed.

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
  std::string program;  // the game's executable; "" = no replays
  int workers = 2;
  int max_steps = 72000;  // 40 minutes of game steps
  double seconds = 30;    // a replay running longer is killed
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

  bool enabled() const { return !limits_.program.empty(); }
  // Blocks until a worker has replayed the record.
  Verdict Check(const std::string& record, int score);

  // One replay in the calling thread (the workers' job; the load figures).
  static Verdict Replay(const VerifyLimits& limits, const std::string& record, int score);

 private:
  struct Job {
    const std::string* record;
    int score;
    Verdict verdict;
    bool done = false;
  };
  void Work();

  VerifyLimits limits_;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::deque<Job*> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace svc
