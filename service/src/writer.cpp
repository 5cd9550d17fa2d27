/*
 * Request threads queue pointers to jobs on their own stacks and sleep on done_; one thread swaps
 * out the whole queue, hands it to the store as a single batch and marks each job with the shared
 * outcome. mutex_ guards the queue, the stop flag and the results, but is free during the store
 * write, so new jobs gather for the next batch.
 */
#include "writer.h"

#include "log.h"

namespace svc {

Writer::Writer(Store& store) : store_(store), thread_([this] { Run(); }) {}

Writer::~Writer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_one();
  thread_.join();
}

bool Writer::Register(Registration& r) {
  Job job;
  job.registration = &r;
  return Submit(job);
}

bool Writer::Post(const ScorePost& s) {
  Job job;
  job.score = &s;
  return Submit(job);
}

bool Writer::Submit(Job& job) {
  std::unique_lock lock(mutex_);
  if (stopping_) return false;
  queue_.push_back(&job);
  // The writer sleeps only on an empty queue, so later jobs need no signal.
  if (queue_.size() == 1) work_.notify_one();
  done_.wait(lock, [&] { return job.done; });
  return job.ok;
}

void Writer::Run() {
  std::vector<Job*> jobs;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      work_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, nothing left
      jobs.swap(queue_);
    }
    WriteBatch batch;
    for (Job* j : jobs) {
      if (j->registration) batch.registrations.push_back(j->registration);
      if (j->score) batch.scores.push_back(j->score);
    }
    bool ok = true;
    try {
      store_.Write(batch);
      // Counted before the jobs are marked done, so a caller returning true finds its commit in
      // Commits().
      commits_.fetch_add(1, std::memory_order_acq_rel);
    } catch (const StoreError& e) {
      LogError(std::string("store write failed, ") + std::to_string(jobs.size()) +
               " requests refused: " + e.what());
      ok = false;
    }
    {
      std::lock_guard lock(mutex_);
      for (Job* j : jobs) {
        j->done = true;
        j->ok = ok;
      }
    }
    done_.notify_all();
    jobs.clear();
  }
}

}  // namespace svc
