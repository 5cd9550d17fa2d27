#pragma once
// Group commit: request threads hand their write to the one writer thread
// and wait; the writer commits everything that queued up meanwhile as one
// transaction and then wakes them. A reply is sent only after its write is
// on disk, and one sync serves many posts.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "store.h"

namespace svc {

class Writer {
 public:
  explicit Writer(Store& store);
  ~Writer();  // commits what is queued, then stops
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Block until committed; false when the store refused the batch.
  bool Register(Registration& r);
  bool Post(const ScorePost& s);

  // Grows with every commit; readers' caches compare it.
  std::uint64_t Commits() const { return commits_.load(std::memory_order_acquire); }

 private:
  struct Job {
    Registration* registration = nullptr;
    const ScorePost* score = nullptr;
    bool done = false;
    bool ok = false;
  };
  bool Submit(Job& job);
  void Run();

  Store& store_;
  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::vector<Job*> queue_;
  bool stopping_ = false;
  std::atomic<std::uint64_t> commits_{0};
  std::thread thread_;
};

}  // namespace svc
