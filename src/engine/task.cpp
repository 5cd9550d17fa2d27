/*
 * Resumes suspended coroutines once their stored wait reports true, and builds the ready-made
 * waits as closures for that check.
 */
#include "engine/task.h"

#include <memory>

#include "engine/engine.h"

namespace rw {

bool Task::Poll() {
  if (Done()) return true;
  auto& promise = handle_.promise();
  if (promise.ready && !promise.ready()) return false;
  // Cleared before resuming, because the body's next co_await stores its own wait here and
  // clearing afterwards would erase it.
  promise.ready = nullptr;
  handle_.resume();
  if (promise.error) {
    auto error = std::exchange(promise.error, nullptr);
    std::rethrow_exception(error);
  }
  return handle_.done();
}

WaitUntil WaitSeconds(float seconds) {
  const double start = Engine::Current().precise_time();
  return WaitUntil{[start, seconds] {
    return Engine::Current().precise_time() - start >= static_cast<double>(seconds);
  }};
}

WaitUntil NextFrame() {
  // Shared between copies of the closure: await_ready's call gets false, which suspends, and the
  // next poll gets true.
  auto polled = std::make_shared<bool>(false);
  return WaitUntil{[polled] { return std::exchange(*polled, true); }};
}

}  // namespace rw
