// The game service misbehaving, against real servers on 127.0.0.1: each
// fault is met by all three requests (configuration, first contact, score
// post). The frames go on while a request is out; a transport failure
// clears the network flag (configuration, first contact) and applies
// nothing; a configuration failure announces nothing in a release build;
// the score post never touches the flag; a reply the JSON reader refuses
// (invalid UTF-8) counts as an answer but applies nothing.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/phone_interface.h"
#include "data/game_config.h"
#include "data/game_data.h"
#include "stage/c_event.h"
#include "stage/event_handler.h"
#include "support/fault_server.h"
#include "support/service_fixture.h"

namespace {

using rw::test::FaultMode;
using rw::test::FaultServer;
using rw::test::TestReply;

// A reply that would change several values if it were applied.
const std::string kGoodConfig =
    R"({"state":"success","type":1,"CongfigVersion":4,"iosid":"rate.app","updateVer":9,)"
    R"("Submit_Cha":30,"InAdShow":1,"TuiRate":6,"TuiIcon":"icon_b","TuiAppId":"app.b",)"
    R"("IAd_Show":1,"IAd_Unit":"unit-1","FlowTuiIcon":"flow_b","FlowTuiAppleId":"flow.b","Gems":5})";

enum class Where { Server, Refusing, Reset, Closed };

struct Fault {
  const char* name;
  Where where;
  TestReply reply;  // for Where::Server
  bool transport;   // true: the transfer fails; false: a reply arrives
};

class ServiceFaultsTest : public rw::test::ServiceTest {
 public:
  ServiceFaultsTest() {
    bridge = engine.CreateObject("bridge")->AddBehaviour<PhoneInterface>();
    bridge->addEventListener(
        "Event_UpdateComplete",
        DataEventHandlerFunction(this, "update", [this](CEvent&) { ++events; }));
    GameData::SyncServerHost = rw::test::LoopbackBaseUrl();
  }

  // Sends one request and runs frames until its task ends; returns the
  // number of frames that ran meanwhile.
  int Send(const char* task) {
    const std::string name = task;
    if (name == "GET_UPDATE") bridge->UpdateOnlineConfig();
    if (name == "GET") bridge->RequestGameData();
    if (name == "PostLeveStarAndScore") bridge->SaveLeveStarAndScore(300, "1", "1");
    int frames = 0;
    EXPECT_TRUE(RunUntil([&] {
      ++frames;
      return !bridge->HasTask(task);
    })) << task
        << " never ended";
    return frames;
  }

  // Nothing of kGoodConfig reached the game data or the store.
  void ExpectNothingApplied() {
    EXPECT_EQ(GameData::RateAppId, rateAppIdBefore);
    EXPECT_EQ(GameData::web_config_version, configVersionBefore);
    EXPECT_EQ(GameData::updateVersion, updateVersionBefore);
    EXPECT_EQ(GameData::activate_bool, 0);
    EXPECT_EQ(GameConfig::GemsNum, gemsBefore);
    EXPECT_FALSE(prefs().GetInt("web_config_version").has_value());
    EXPECT_FALSE(prefs().GetString("RateAppId").has_value());
    EXPECT_FALSE(prefs().GetInt("activate").has_value());
  }

  PhoneInterface* bridge = nullptr;
  int events = 0;
  std::string rateAppIdBefore = GameData::RateAppId;
  int gemsBefore = GameConfig::GemsNum;
  int configVersionBefore = GameData::web_config_version;
  int updateVersionBefore = GameData::updateVersion;
};

TEST_F(ServiceFaultsTest, EveryRequestSurvivesEveryFault) {
  std::string bad_utf8 = kGoodConfig;
  bad_utf8.replace(bad_utf8.find("rate.app"), 8, "rate\xff\xfe\xc3");
  const std::vector<Fault> faults = {
      {"refused connection", Where::Refusing, {}, true},
      {"reset in the middle of the reply", Where::Reset, {}, true},
      {"closed before replying", Where::Closed, {}, true},
      {"stalled past the time-out", Where::Server, TestReply{200, kGoodConfig, "text/plain", true},
       true},
      {"10 MiB reply", Where::Server,
       TestReply{200, kGoodConfig + std::string(10u << 20, ' '), "text/plain", false, true}, true},
      {"HTTP 500 with a good body", Where::Server, TestReply{500, kGoodConfig}, true},
      {"invalid UTF-8", Where::Server, TestReply{200, bad_utf8}, false},
  };
  ASSERT_FALSE(GameData::IsDebug) << "the expectations are those of a release build";
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    std::unique_ptr<FaultServer> raw;
    std::string url = server.url();
    if (f.where == Where::Refusing) url = rw::test::RefusingUrl();
    if (f.where == Where::Reset || f.where == Where::Closed) {
      raw = std::make_unique<FaultServer>(f.where == Where::Reset ? FaultMode::ResetMidReply
                                                                  : FaultMode::CloseBeforeReply);
      url = raw->url();
    }
    server.Route("/", [&](const rw::test::RecordedRequest&) { return f.reply; });
    GameData::ProxyPort = url.substr(url.rfind(':') + 1);

    GameData::NetAvailable = 1;
    const int frames = Send("GET_UPDATE");
    EXPECT_GT(frames, 1) << "the frames stopped while the request was out";
    EXPECT_EQ(GameData::NetAvailable, f.transport ? 0 : 1);
    EXPECT_EQ(events, 0);

    GameData::NetAvailable = 1;
    Send("GET");
    EXPECT_EQ(GameData::NetAvailable, f.transport ? 0 : 1);

    GameData::NetAvailable = 1;
    Send("PostLeveStarAndScore");
    EXPECT_EQ(GameData::NetAvailable, 1);

    ExpectNothingApplied();
    if (f.reply.stall) server.ReleaseStalled();  // for good: stalls once per server
    if (raw) {
      EXPECT_EQ(raw->connections(), 3);
    }
  }
}

}  // namespace
