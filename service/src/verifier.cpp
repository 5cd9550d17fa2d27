/*
 * Plays a submitted run again and accepts its score only if the replay agrees. Check queues a job
 * and sleeps; a worker in Work takes it, runs Replay without the lock, stores the verdict and
 * wakes the waiting callers. Replay goes from cheap to costly: header, step limit, full parse,
 * then the simulation. One mutex guards the queue, the stop flag and the figures.
 */
#include "verifier.h"

#include <charconv>
#include <chrono>

#include "play/replay.h"
#include "play/run_record.h"

namespace svc {
namespace {

// Only ever clears `ok`, so several calls can share one flag that is tested once at the end.
// Empty, overflowing or partly numeric text clears it.
int Number(std::string_view t, bool& ok) {
  int v = 0;
  const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || p != t.data() + t.size()) ok = false;
  return v;
}

}  // namespace

std::optional<RunHeader> ReadRunHeader(const std::string& record, std::string& why) {
  std::vector<std::string_view> parts;
  std::size_t at = 0;
  // "rwrun2 a b 120 45 1:3:4" gives version 2, steps 120 and score 45; the rest is not looked at.
  // Doubled spaces make an empty part, which shifts the later ones.
  while (parts.size() < 5 && at <= record.size()) {
    const std::size_t end = std::min(record.find(' ', at), record.size());
    parts.emplace_back(record.data() + at, end - at);
    at = end + 1;
  }
  bool ok = parts.size() == 5 && parts[0].substr(0, 5) == "rwrun";
  RunHeader h;
  if (ok) {
    h.version = Number(parts[0].substr(5), ok);
    h.steps = Number(parts[3], ok);
    h.score = Number(parts[4], ok);
  }
  if (!ok || h.steps < 1 || h.score < 0) {
    why = "the run record is malformed";
    return std::nullopt;
  }
  return h;
}

Verdict Verifier::Replay(const VerifyLimits& limits, const std::string& record, int score) {
  std::string why;
  const auto header = ReadRunHeader(record, why);
  if (!header) return {false, why};
  if (header->score != score) return {false, "the run record is of another score"};
  if (header->steps > limits.max_steps)
    return {false, "the run is longer than " + std::to_string(limits.max_steps) + " steps"};
  const auto run = RunRecord::Parse(record, why);
  if (!run) return {false, why};
  const ReplayOutcome out = ReplayRun(*run, limits.max_steps);
  if (!out.ended)
    return {false, "the replay went on past " + std::to_string(limits.max_steps) + " steps"};
  if (out.steps != run->steps || out.score != score)
    return {false, "the replay ended at another step or score (step " + std::to_string(out.steps) +
                       " with " + std::to_string(out.score) + ", its record at step " +
                       std::to_string(run->steps) + " with " + std::to_string(score) + ")"};
  return {true, ""};
}

Verifier::Verifier(VerifyLimits limits) : limits_(std::move(limits)) {
  for (int i = 0; i < limits_.workers; ++i) workers_.emplace_back([this] { Work(); });
}

Verifier::~Verifier() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // Workers leave only once the queue is empty, so jobs still queued are replayed before the joins
  // return.
  work_.notify_all();
  for (auto& w : workers_) w.join();
}

Verdict Verifier::Check(const std::string& record, int score) {
  // The job lives on this stack and the queue holds only its address, so Check must not return
  // before a worker sets done.
  Job job{&record, score, {}, false};
  std::unique_lock lock(mutex_);
  if (stopping_ || workers_.empty()) return {false, "runs cannot be replayed here"};
  queue_.push_back(&job);
  work_.notify_one();
  done_.wait(lock, [&] { return job.done; });
  return job.verdict;
}

void Verifier::Work() {
  for (;;) {
    Job* job = nullptr;
    {
      std::unique_lock lock(mutex_);
      work_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      job = queue_.front();
      queue_.pop_front();
    }
    const auto start = std::chrono::steady_clock::now();
    Verdict v = Replay(limits_, *job->record, job->score);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    {
      std::lock_guard lock(mutex_);
      ++replayed_;
      refused_ += v.ok ? 0 : 1;
      seconds_ += took.count();
      // Once done is set and the lock released, the caller may return and its job is gone; nothing
      // may touch job after this block.
      job->verdict = std::move(v);
      job->done = true;
    }
    // All callers wait on the same condition, so waking just one could pick a caller whose job is
    // not done.
    done_.notify_all();
  }
}

Verifier::Figures Verifier::figures() const {
  std::lock_guard lock(mutex_);
  return {replayed_, refused_, seconds_, static_cast<long>(queue_.size())};
}

}  // namespace svc
