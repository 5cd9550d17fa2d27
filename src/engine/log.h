#pragma once
// The engine log: levelled lines with a category, written to one sink.
// Tests replace the sink to capture lines; the game writes to stderr.

#include <functional>
#include <string>
#include <string_view>

namespace rw {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogLine {
  LogLevel level;
  std::string category;
  std::string text;
};

using LogSink = std::function<void(const LogLine&)>;

// Replaces the sink; an empty sink restores the default (stderr).
void SetLogSink(LogSink sink);
// Lines below this level are dropped before they reach the sink.
void SetLogLevel(LogLevel minimum);
LogLevel GetLogLevel();

void Log(LogLevel level, std::string_view category, std::string_view text);
inline void LogDebug(std::string_view category, std::string_view text) {
  Log(LogLevel::Debug, category, text);
}
inline void LogInfo(std::string_view category, std::string_view text) {
  Log(LogLevel::Info, category, text);
}
inline void LogWarning(std::string_view category, std::string_view text) {
  Log(LogLevel::Warning, category, text);
}
inline void LogError(std::string_view category, std::string_view text) {
  Log(LogLevel::Error, category, text);
}

const char* LogLevelName(LogLevel level);

}  // namespace rw
