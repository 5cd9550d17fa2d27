#pragma once
// RW_ASSERT(condition, message): a programmer's mistake caught where an
// invariant matters (a broken one would corrupt state far from its cause).
// It is checked in every build. A failed assertion goes to the assert
// handler: by default it prints the place, the condition and the message
// on standard error and aborts; a test may set its own (one that throws,
// say) to show that a guard fires.

namespace rw {

struct AssertFailure {
  const char* condition;
  const char* message;
  const char* file;
  int line;
};

using AssertHandler = void (*)(const AssertFailure& failure);

// Sets the handler and returns the one before; null puts back the default.
AssertHandler SetAssertHandler(AssertHandler handler);
// Calls the handler; if the handler returns, the program aborts.
[[noreturn]] void AssertFailed(const AssertFailure& failure);

}  // namespace rw

#define RW_ASSERT(condition, message) \
  ((condition) ? static_cast<void>(0) \
               : ::rw::AssertFailed(::rw::AssertFailure{#condition, message, __FILE__, __LINE__}))
