#pragma once
// Error lines fail the test that logged them. Every error line that reaches
// the log while a test runs, in this process or on the standard error of a
// game process the test started (RunProgram), is checked when the test
// ends: a line no expectation covers fails the test, and so does an
// expectation that no line met. tests/main/test_main.cpp hooks the check
// into every test executable.

#include <string>
#include <string_view>

#include "engine/log.h"

namespace rw::test {

// The test means to log error lines containing text (at least one).
void ExpectErrorLine(std::string text);

// Passes one log line to the check; the capturing sinks of the fixtures and
// RunProgram call it, tests need not.
void NoteLogLine(const LogLine& line);
// Checks every "[error] ..." line of a child process's standard error.
void NoteChildStderr(std::string_view err);

// The sink of a test that captures nothing: lines go to stderr as in the
// game, error lines to the check. Fixtures restore it instead of the default.
void UseCheckedLogSink();

// For the test main: starts a test's record and ends it, reporting each
// unexpected line and each unmet expectation as a failure of that test.
void BeginLogCheck();
void EndLogCheck();

}  // namespace rw::test
