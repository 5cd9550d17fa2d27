// Live input: a tap shorter than a frame keeps its release.

#include "engine/input_gate.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace rw {
namespace {

using test::EngineTest;

TEST_F(EngineTest, GateSpreadsPressAndReleaseOverFramesInOrder) {
  InputGate gate;
  // One frame's worth of events from a quick double tap.
  gate.Queue(engine, {InputKind::Down, 10, 10});
  gate.Queue(engine, {InputKind::Move, 11, 11});
  gate.Queue(engine, {InputKind::Up, 12, 12});
  gate.Queue(engine, {InputKind::Down, 20, 20});
  gate.Queue(engine, {InputKind::Up, 21, 21});
  struct Frame {
    bool down, up;
    float x;
  } expected[] = {{true, false, 11}, {false, true, 12}, {true, false, 20}, {false, true, 21}};
  for (const Frame& f : expected) {
    RunFrames(1);
    EXPECT_EQ(engine.pointer().went_down, f.down);
    EXPECT_EQ(engine.pointer().went_up, f.up);
    EXPECT_EQ(engine.pointer().x, f.x);
    gate.NextFrame(engine);
  }
  EXPECT_EQ(gate.held(), 0u);
  // Focus and quit wait behind a held change too, so the order stays.
  gate.Queue(engine, {InputKind::Down, 1, 1});
  gate.Queue(engine, {InputKind::Up, 1, 1});
  gate.Queue(engine, {InputKind::Quit});
  RunFrames(1);
  EXPECT_FALSE(engine.quit_requested());
  gate.NextFrame(engine);
  RunFrames(1);
  EXPECT_TRUE(engine.pointer().went_up);
  EXPECT_TRUE(engine.quit_requested());
}

}  // namespace
}  // namespace rw
