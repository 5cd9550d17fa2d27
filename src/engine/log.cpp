/*
 * Drops lines below the minimum level and hands the rest to the sink, or to stderr when none is
 * set.
 */
#include "engine/log.h"

#include <cstdio>

namespace rw {
namespace {

// A function-local static is built on first use, so logging also works during static
// initialisation.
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
    // The line owns copies of both texts, so a sink may keep it.
    Sink()(LogLine{level, std::string(category), std::string(text)});
    return;
  }
  std::fprintf(stderr, "[%s] %.*s: %.*s\n", LogLevelName(level), static_cast<int>(category.size()),
               category.data(), static_cast<int>(text.size()), text.data());
}

}  // namespace rw
