/*
 * Prints one prefixed line to stderr, then leaves through std::exit, so atexit handlers still run.
 */
#include "platform/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace rw {

void Fatal(int exit_code, std::string_view message) {
  std::fprintf(stderr, "ropewick: %.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  std::exit(exit_code);
}

}  // namespace rw
