#include "engine/assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace rw {
namespace {

void DefaultHandler(const AssertFailure& f) {
  std::string line = std::string(f.file ? f.file : "?") + ":" + std::to_string(f.line) +
                     ": assertion failed: " + (f.condition ? f.condition : "") + ": " +
                     (f.message ? f.message : "") + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

AssertHandler g_handler = &DefaultHandler;

}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
  AssertHandler previous = g_handler;
  g_handler = handler ? handler : &DefaultHandler;
  return previous;
}

void AssertFailed(const AssertFailure& failure) {
  g_handler(failure);
  std::abort();
}

}  // namespace rw
