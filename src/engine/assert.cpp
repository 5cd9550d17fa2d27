/*
 * Keeps one assert handler for the whole program and routes failed assertions through it; a
 * handler that returns still ends in an abort, so the caller never continues past the failure.
 */
#include "engine/assert.h"

#include <cstdio>
#include <cstdlib>

namespace rw {
namespace {

void DefaultHandler(const AssertFailure& f) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s: %s\n", f.file, f.line, f.condition, f.message);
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
