#pragma once
// Waiting tasks: C++20 coroutines that run on a behaviour and resume on the
// main thread when what they wait for is there. The one mechanism for every
// wait in the game (seconds of engine time, a finished transfer).
//
//   rw::Task Enable() {
//     co_await rw::WaitSeconds(ButtonWaitTime);
//     Enabled();
//   }
//   StartTask("Enable", Enable());
//
// A task is polled once per frame by the engine; it ends when its body
// returns, when it is stopped by name, or when its scene object is destroyed
// (then the coroutine frame is freed without resuming it).

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace rw {

class Task {
 public:
  struct promise_type {
    std::function<bool()> ready;  // the current wait; empty = run at the next poll
    Task get_return_object() {
      return Task(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    std::exception_ptr error;
  };

  Task() = default;
  explicit Task(std::coroutine_handle<promise_type> h) : handle_(h) {}
  Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Reset(); }

  bool Done() const { return !handle_ || handle_.done(); }
  // Resumes the coroutine if its wait is over. Returns true when it has finished.
  // An exception that escaped the body is rethrown here, once.
  bool Poll();

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  std::coroutine_handle<promise_type> handle_;
};

// Awaitable: resume once `ready()` is true (checked once per frame).
// GCC 12 destroys a lambda that captures non-trivial values (a shared_ptr,
// a string) twice when it is written inside the co_await expression itself.
// Build the awaitable first, or return it from a function:
//   rw::WaitUntil done{[t] { return t->isDone(); }};
//   co_await done;
struct WaitUntil {
  std::function<bool()> ready;
  bool await_ready() const { return ready && ready(); }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) { h.promise().ready = ready; }
  void await_resume() const {}
};

// Awaitable: resume on the first frame whose engine time is at least
// `seconds` after the engine time at which the wait began.
WaitUntil WaitSeconds(float seconds);
// Awaitable: resume at the next frame.
WaitUntil NextFrame();

}  // namespace rw
