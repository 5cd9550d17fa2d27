/*
 * Filters log lines by a minimum level and hands the rest to the installed sink, or to stderr when
 * none is set. Sink and level are process-wide state, shared by the setters and Log.
 */
#include "engine/log.h"

#include <cstdio>
#include <string>

namespace rw {
namespace {

// A function-local static is built on first use, so logging works even during another file's
// static initialisation.
LogSink& Sink() {
  static LogSink sink;
  return sink;
}

LogLevel& Minimum() {
  static LogLevel level = LogLevel::Info;
  return level;
}

}  // namespace

void SetLogSink(LogSink sink) {
  Sink() = std::move(sink);
}
void SetLogLevel(LogLevel minimum) {
  Minimum() = minimum;
}
LogLevel GetLogLevel() {
  return Minimum();
}

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

void Log(LogLevel level, std::string_view category, std::string_view text) {
  if (level < Minimum()) return;
  if (Sink()) {
    Sink()(LogLine{level, std::string(category), std::string(text)});
    return;
  }
  // One write a line, so that lines of two threads do not mix.
  std::string line = std::string("[") + LogLevelName(level) + "] ";
  line.append(category).append(": ").append(text) += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace rw
