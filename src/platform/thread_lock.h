#pragma once
// The lock of what the desktop's sound thread shares with the game's
// thread. The browser build runs one thread (no -pthread): there it locks
// nothing, since std::mutex's library code would only bring its
// system_error, and printf's core for that error's texts, into the module.
// (std::lock_guard takes either.)

#include <mutex>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)

namespace rw {

class ThreadLock {
 public:
  void lock() {}
  void unlock() {}
};

}  // namespace rw

#else

namespace rw {

using ThreadLock = std::mutex;

}  // namespace rw

#endif
