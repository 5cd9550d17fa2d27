// The native host: command recording and callbacks.

#include "platform/host.h"

#include <gtest/gtest.h>

#include <string>

#include "support/engine_fixture.h"

namespace rw::test {
namespace {

// Records the callbacks that reach the object they are posted to.
class Receiver : public Behaviour {
 public:
  Receiver() {
    // The semicolon after each value tells one answer, "1;", from two, "1;1;".
    OnMessage("CallBackNetState", [this](const Value& v) { got += v.AsString() + ";"; });
  }
  std::string got;
};

class HostTest : public EngineTest {};

TEST_F(HostTest, CallbacksReachTheObjectTheGameNamesAtTheNextFrame) {
  RecordingHost host;
  host.SetCallbackTarget("Receiver");
  engine.AddFrameService(&host);
  auto* receiver = engine.CreateObject("Receiver")->AddBehaviour<Receiver>();
  host.onEvent("Anything", "x");
  host.PostCallback("CallBackNetState", "1");
  EXPECT_EQ(receiver->got, "");  // never inside the call
  RunFrames(1);
  EXPECT_EQ(receiver->got, "1;");
  ASSERT_EQ(host.recent().size(), 1u);
  EXPECT_EQ(host.recent()[0].first, "Anything");
  engine.RemoveFrameService(&host);
}

TEST_F(HostTest, CallbackWithoutReceiverObjectIsDroppedWithAWarning) {
  RecordingHost host;
  host.SetCallbackTarget("Receiver");
  engine.AddFrameService(&host);
  host.PostCallback("CallBackNetState", "1");
  RunFrames(1);
  EXPECT_TRUE(LogContains("dropped"));
  EXPECT_EQ(ErrorCount(), 0);
  engine.RemoveFrameService(&host);
}

}  // namespace
}  // namespace rw::test
