/*
 * Gathers error lines from this process and from child processes in one record under a mutex, then
 * compares them with the texts the test announced. BeginLogCheck() has to run before the test
 * body, since it empties the record and installs the sink; EndLogCheck() compares and empties it
 * again.
 */
#include "support/log_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <vector>

namespace rw::test {
namespace {

struct Record {
  std::mutex mutex;  // the test HTTP server and the HTTP client log from their threads
  std::vector<std::string> expected;
  std::vector<std::string> errors;
};

Record& State() {
  static Record record;
  return record;
}

void NoteError(const std::string& line) {
  Record& r = State();
  std::lock_guard lock(r.mutex);
  r.errors.push_back(line);
}

}  // namespace

void ExpectErrorLine(std::string text) {
  Record& r = State();
  std::lock_guard lock(r.mutex);
  r.expected.push_back(std::move(text));
}

void NoteLogLine(const LogLine& line) {
  // Builds the "[error] category: text" shape that NoteChildStderr() looks for, so one expectation
  // can match a line from either source.
  if (line.level == LogLevel::Error) NoteError("[error] " + line.category + ": " + line.text);
}

void NoteChildStderr(std::string_view err) {
  while (!err.empty()) {
    const size_t end = err.find('\n');
    // For a last line without a newline, end is npos and substr() takes all that is left.
    const std::string_view line = err.substr(0, end);
    if (line.rfind("[error] ", 0) == 0) NoteError(std::string(line));
    if (end == std::string_view::npos) break;
    err.remove_prefix(end + 1);
  }
}

void UseCheckedLogSink() {
  SetLogSink([](const LogLine& line) {
    std::fprintf(stderr, "[%s] %s: %s\n", LogLevelName(line.level), line.category.c_str(),
                 line.text.c_str());
    NoteLogLine(line);
  });
}

void BeginLogCheck() {
  Record& r = State();
  {
    std::lock_guard lock(r.mutex);
    r.expected.clear();
    r.errors.clear();
  }
  UseCheckedLogSink();
}

void EndLogCheck() {
  Record& r = State();
  std::lock_guard lock(r.mutex);
  std::vector<bool> met(r.expected.size(), false);
  for (const std::string& line : r.errors) {
    bool covered = false;
    // The loop goes on after a match: one line can meet several expectations, and one expectation
    // can cover several lines.
    for (size_t i = 0; i < r.expected.size(); ++i)
      if (line.find(r.expected[i]) != std::string::npos) covered = met[i] = true;
    if (!covered) ADD_FAILURE() << "unexpected error line: " << line;
  }
  for (size_t i = 0; i < r.expected.size(); ++i)
    if (!met[i]) ADD_FAILURE() << "no error line contains \"" << r.expected[i] << "\"";
  r.expected.clear();
  r.errors.clear();
}

}  // namespace rw::test
