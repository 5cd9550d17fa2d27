// The native hosts: command recording, the desktop log line and callbacks.

#include "platform/host.h"

#include <gtest/gtest.h>

#include <string>

#include "support/engine_fixture.h"

namespace rw::test {
namespace {

// Records the callbacks that reach the object named "AndroidManager".
class Receiver : public Behaviour {
 public:
  Receiver() {
    OnMessage("CallBackNetState", [this](const Value& v) { got += v.AsString() + ";"; });
  }
  std::string got;
};

class HostTest : public EngineTest {};

TEST_F(HostTest, DesktopHostLogsEachCommandOnOneReadableLineAndTheIdleOnesForDebugging) {
  DesktopHost host(false);
  const std::string first = std::string("SubmitScoreAuto") + '\0';
  host.onEvent(first, "150");
  ASSERT_EQ(host.sent().size(), 1u);
  EXPECT_EQ(host.sent()[0].first.size(), 16u);  // the word itself keeps its NUL
  EXPECT_TRUE(LogContains("onEvent \"SubmitScoreAuto\" \"150\""));
  EXPECT_FALSE(LogContains("\\0"));
  // Commands that do nothing here are said at debug level only.
  for (const char* idle : {"ShowAds", "HideAds", "Interstitial"}) {
    log.clear();
    host.onEvent(idle, "");
    ASSERT_EQ(log.size(), 1u) << idle;
    EXPECT_EQ(log[0].level, LogLevel::Debug) << idle;
  }
  log.clear();
  host.onEvent("GetNetWork", "vell");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0].level, LogLevel::Info);
  EXPECT_EQ(EscapeForLog(std::string("a\nb\\") + '\x7f'), "a\\x0ab\\\\\\x7f");
}

TEST_F(HostTest, DesktopHostAnswersTheNetworkQuestionAtTheNextFrame) {
  for (const bool online : {true, false}) {
    SCOPED_TRACE(online);
    DesktopHost host(online);
    engine.AddFrameService(&host);
    GameObject* manager = engine.CreateObject(kHostCallbackTarget);
    auto* receiver = manager->AddBehaviour<Receiver>();
    host.onEvent("GetNetWork", "vell");
    EXPECT_EQ(receiver->got, "");  // never inside onEvent
    RunFrames(1);
    EXPECT_EQ(receiver->got, online ? "1;" : "0;");
    host.onEvent("ShowAds", "vell");
    RunFrames(1);
    EXPECT_EQ(receiver->got, online ? "1;" : "0;");  // other commands get no answer
    engine.RemoveFrameService(&host);
    engine.Destroy(manager);
    RunFrames(1);
  }
}

TEST_F(HostTest, CallbackWithoutReceiverObjectIsDroppedWithAWarning) {
  RecordingHost host;
  engine.AddFrameService(&host);
  host.PostCallback("CallBackNetState", "1");
  RunFrames(1);
  EXPECT_TRUE(LogContains("dropped"));
  EXPECT_EQ(ErrorCount(), 0);
  engine.RemoveFrameService(&host);
}

}  // namespace
}  // namespace rw::test
