/*
 * Writes one prefixed line to stderr, flushes it and ends the process with the caller's code.
 */
#include "platform/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace rw {

void Fatal(int exit_code, std::string_view message) {
  std::string line = "ropewick: ";
  line.append(message) += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  std::exit(exit_code);
}

}  // namespace rw
