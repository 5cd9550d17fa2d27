/*
 * Steps an engine with a fixed 800 x 480 screen and keeps every log line for the checks.
 */
#include "support/engine_fixture.h"

#include "support/log_check.h"

namespace rw::test {

EngineTest::EngineTest() : engine(EngineOptions{1, ScreenSize{800, 480}}) {
  SetLogLevel(LogLevel::Debug);
  SetLogSink([this](const LogLine& line) {
    log.push_back(line);
    NoteLogLine(line);
  });
}

// The sink captures this fixture, so it must be replaced before the log member is destroyed.
EngineTest::~EngineTest() {
  UseCheckedLogSink();
  SetLogLevel(LogLevel::Info);
}

void EngineTest::RunFrames(int n, double fps) {
  for (int i = 0; i < n; ++i) engine.RunFrame(1.0 / fps);
}

void EngineTest::RunFor(double seconds, double fps) {
  // Adding 0.5 rounds to the nearest frame count instead of cutting down.
  RunFrames(static_cast<int>(seconds * fps + 0.5), fps);
}

bool EngineTest::LogContains(const std::string& text) const {
  for (const auto& l : log)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

int EngineTest::ErrorCount() const {
  int n = 0;
  for (const auto& l : log) n += l.level == LogLevel::Error;
  return n;
}

}  // namespace rw::test
