#pragma once
// A fresh engine for each test, with helpers to run frames on the virtual
// clock and to capture the engine log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "support/log_check.h"

namespace rw::test {

class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  ~EngineTest() override;

  // Runs n frames of 1/fps seconds each.
  void RunFrames(int n, double fps = 60);
  void RunFor(double seconds, double fps = 60);
  // Queues a pointer event (pixels) for the next frame.
  void Press(float x, float y) { engine.QueueInput({InputKind::Down, x, y}); }
  void Release(float x, float y) { engine.QueueInput({InputKind::Up, x, y}); }
  // True when a captured log line contains text.
  bool LogContains(const std::string& text) const;
  int ErrorCount() const;

  // Declared before the engine so that end-of-life steps run at the
  // engine's destruction may still write to it.
  std::vector<std::string> journal;
  Engine engine;
  std::vector<LogLine> log;
};

}  // namespace rw::test
