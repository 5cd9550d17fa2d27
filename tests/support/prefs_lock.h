#pragma once
// A second process that holds a lock on a preferences database
// (tools/prefs_lock.cpp) until the test lets go of it.

#include <sys/types.h>

#include <string>

namespace rw::test {

class PrefsLock {
 public:
  enum class Mode { Write, Exclusive };
  // Returns once the other process holds the lock (or failed: see held()).
  PrefsLock(const std::string& database, Mode mode);
  ~PrefsLock();
  PrefsLock(const PrefsLock&) = delete;
  PrefsLock& operator=(const PrefsLock&) = delete;

  bool held() const { return held_; }
  // Commits and waits for the process to end; true when it ended well.
  bool Release();

 private:
  pid_t pid_ = -1;
  int to_child_ = -1;
  int from_child_ = -1;
  bool held_ = false;
};

}  // namespace rw::test
