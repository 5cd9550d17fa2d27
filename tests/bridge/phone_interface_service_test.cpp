// The bridge's service client against a real HTTP server on 127.0.0.1.
//
// Sections: the requests; configuration replies; first-contact replies;
// score post replies; SaveKeyValue, row by row.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/phone_interface.h"
#include "data/game_config.h"
#include "data/game_data.h"
#include "platform/json.h"
#include "stage/c_event.h"
#include "stage/event_handler.h"
#include "stage/events.h"
#include "support/service_fixture.h"

namespace {

using rw::test::RecordedRequest;
using rw::test::TestReply;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Two of these values are bound by rules in SaveKeyValue: CongfigVersion is taken only when it
// exceeds the current version, which is 1 after a reset, and a Submit_Cha of 0 would be ignored.
const char* const kFullConfig =
    R"({"state":"success","type":1,"CongfigVersion":4,"iosid":"rate.app",
  "updateVer":9,"Submit_Cha":30,"InAdShow":1,"TuiRate":6,"TuiIcon":"icon_b","TuiAppId":"app.b",
  "IAd_Show":1,"IAd_Unit":"unit-1","FlowTuiIcon":"flow_b","FlowTuiAppleId":"flow.b"})";

// Points the game's static settings at the local server and records each update event as a pair of
// state and type. A test sets a reply, starts a request through Run, which drives frames until the
// task is gone, and then compares the statics, the stored preferences and the recorded events. The
// members are public because the check functions of the SaveKeyValue rows reach them from outside
// the class.
class PhoneServiceTest : public rw::test::ServiceTest {
 public:
  PhoneServiceTest() {
    bridge = engine.CreateObject("bridge")->AddBehaviour<PhoneInterface>();
    bridge->addEventListener("Event_UpdateComplete",
                             DataEventHandlerFunction(this, "update", [this](CEvent& e) {
                               const UpdateEvent* u = e.data_as<UpdateEvent>();
                               // ASSERT_NE returns from this lambda only: an event with the wrong
                               // payload fails the test and is not recorded.
                               ASSERT_NE(u, nullptr);
                               events.emplace_back(u->state, u->type);
                             }));
    // The request URL is the sync address with the port after its host; the trailing "/" goes.
    GameData::SyncServerHost = rw::test::LoopbackBaseUrl() + "/";
    GameData::ProxyPort = std::to_string(server.port());
    // These four come back as the phoneId, Ratio, PName and Emails fields that the request table
    // expects.
    GameData::Phone_UUID = "uuid-1";
    GameData::PhoneRatio = "800x480";
    GameData::Phone_Name = "Ann's phone";
    GameData::UserEmails = "ann@example.org";
  }

  // Sends the request and runs frames until its task has ended.
  void Run(const char* task, const std::function<void()>& start) {
    // The request has to start before the wait, since HasTask is also false for a task that was
    // never begun.
    start();
    // A failed ASSERT_TRUE leaves Run, not the test that called it, so the caller's later checks
    // still execute and may fail as a consequence.
    ASSERT_TRUE(RunUntil([&] { return !bridge->HasTask(task); })) << task << " never ended";
  }
  void Config(const std::string& reply) {
    // The address set in the constructor has no path, so requests arrive at "/".
    server.RouteText("/", reply);
    Run("GET_UPDATE", [&] { bridge->UpdateOnlineConfig(); });
  }
  void FirstContact(const std::string& reply) {
    server.RouteText("/", reply);
    Run("GET", [&] { bridge->RequestGameData(); });
  }
  // -999 stands for a key that is not stored, which keeps "never written" apart from a stored 0.
  // No test here stores -999 itself.
  int StoredInt(const char* key) { return prefs().GetInt(key).value_or(-999); }
  std::string StoredString(const char* key) { return prefs().GetString(key).value_or("<none>"); }

  PhoneInterface* bridge = nullptr;
  std::vector<std::pair<std::string, int>> events;
};

// Fields is a vector of pairs rather than a map, so comparing it with the recorded form checks the
// order of the fields as well as their values.
struct RequestCase {
  const char* name;
  const char* task;
  bool debug;
  int platform;
  Fields fields;
};

TEST_F(PhoneServiceTest, RequestsSendTheirFieldsInOrder) {
  // The release configuration row sends this 7 as ver, while the debug row sends 0 although the
  // static still holds 7. GemsNum appears as gems in the score post alone.
  GameData::updateVersion = 7;
  GameConfig::GemsNum = 3;
  const std::vector<RequestCase> cases = {
      {"configuration",
       "GET_UPDATE",
       false,
       2,
       {{"synctype", "branddata"}, {"appId", "25"}, {"phoneType", "android"}, {"ver", "7"}}},
      {"configuration, debug",
       "GET_UPDATE",
       true,
       1,
       {{"synctype", "branddata"}, {"appId", "25"}, {"phoneType", "iphone"}, {"ver", "0"}}},
      {"first contact",
       "GET",
       false,
       2,
       {{"synctype", "updatedata"},
        {"appId", "25"},
        {"phoneType", "android"},
        {"phoneId", "uuid-1"},
        {"Ratio", "800x480"},
        {"PName", "Ann's phone"},
        {"Emails", "ann@example.org"},
        {"sigVer", "1"}}},  // asks for a credential; an older service ignores it
      {"score post",
       "PostLeveStarAndScore",
       false,
       2,
       {{"synctype", "updatedata"},
        {"appId", "25"},
        {"phoneType", "android"},
        {"phoneId", "uuid-1"},
        {"gems", "3"},
        {"score", "120"},
        {"lStarString", "1"},
        {"lScoreString", "1"},
        {"Ratio", "800x480"},
        {"PName", "Ann's phone"},
        {"Emails", "ann@example.org"}}},
  };
  // An empty body has no fields to apply, so a reply cannot alter the values that the next row's
  // request is built from.
  server.RouteText("/", "");
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameData::IsDebug = c.debug;
    GameData::Platform = c.platform;
    // The server keeps its requests across rows. Comparing with the count from before shows that
    // this row sent exactly one, and so that the last entry belongs to it.
    const std::size_t before = server.requests().size();
    Run(c.task, [&] {
      // The task name is a C string; without the std::string, == would compare addresses instead
      // of characters.
      if (std::string(c.task) == "GET_UPDATE")
        bridge->UpdateOnlineConfig();
      else if (std::string(c.task) == "GET")
        bridge->RequestGameData();
      else
        bridge->SaveLeveStarAndScore(120, "1", "1");
    });
    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), before + 1);
    EXPECT_EQ(reqs.back().method, "POST");
    EXPECT_EQ(reqs.back().path, "/");
    EXPECT_EQ(reqs.back().form, c.fields);
  }
  // The log is read once, after all rows. The first-contact line must show the final address, with
  // the port in place, and the two marker texts below must not occur.
  EXPECT_TRUE(LogContains("first contact: POST " + rw::test::LoopbackBaseUrl() + ":" +
                          std::to_string(server.port())));
  EXPECT_FALSE(LogContains("=host="));
  EXPECT_FALSE(LogContains("PostLeveStarAndScore================================="));
}

TEST_F(PhoneServiceTest, AddressBuilderPutsThePortAfterTheHostAndKeepsOneWritten) {
  struct Case {
    const char* host;
    const char* port;
    const char* url;
  };
  const Case cases[] = {
      {"http://a.b", "80", "http://a.b:80"},
      {"http://a.b/", "80", "http://a.b:80"},
      {"http://a.b:8357", "80", "http://a.b:8357"},
      {"http://a.b/game/api/", "8081", "http://a.b:8081/game/api"},
      {"https://a.b:8443/api", "443", "https://a.b:8443/api"},
      // No address, or none that can be sent to: no URL, nothing is sent.
      {"", "80", ""},
      {"a.b:8081", "80", ""},
      {"http://a.b:8081:80", "80", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PhoneInterface::adaptationHost(c.host, c.port), c.url) << c.host;
}

TEST_F(PhoneServiceTest, APortAndPathInTheAddressAreUsedAsWritten) {
  server.RouteText("/game/api", "");
  GameData::SyncServerHost =
      rw::test::LoopbackBaseUrl() + ":" + std::to_string(server.port()) + "/game/api/";
  GameData::ProxyPort = "1";  // not used: the address names its port
  Run("GET_UPDATE", [&] { bridge->UpdateOnlineConfig(); });
  const auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs.back().path, "/game/api");
}

TEST_F(PhoneServiceTest, AMalformedAddressSendsNothing) {
  GameData::SyncServerHost = "127.0.0.1:" + std::to_string(server.port());
  // Run fits a request that is never sent too, because it waits only for the task to be absent.
  // The empty request list is the actual proof.
  Run("GET_UPDATE", [&] { bridge->UpdateOnlineConfig(); });
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(PhoneServiceTest, OfflineSendsNothing) {
  GameData::SyncServerHost = "";
  // Set to 1 so that the check below can show a difference: having no address is not treated as a
  // failed transfer, which would clear the flag.
  GameData::NetAvailable = 1;
  bridge->UpdateOnlineConfig();
  bridge->RequestGameData();
  bridge->SaveLeveStarAndScore(5, "1", "1");
  // A few frames give a wrongly started task the chance to send something before the requests are
  // counted.
  RunFrames(3);
  EXPECT_EQ(server.requests().size(), 0u);
  EXPECT_EQ(GameData::NetAvailable, 1);
  EXPECT_TRUE(events.empty());
}

// --- Configuration replies

TEST_F(PhoneServiceTest, FullConfigurationReplyAppliesEveryField) {
  Config(kFullConfig);
  EXPECT_EQ(GameData::NetAvailable, 1);
  EXPECT_EQ(events, (std::vector<std::pair<std::string, int>>{{"success", 1}}));
  EXPECT_EQ(GameData::web_config_version, 4);
  EXPECT_EQ(GameData::RateAppId, "rate.app");
  EXPECT_EQ(GameData::updateVersion, 9);
  EXPECT_EQ(GameData::update_time_cha, 30);
  EXPECT_EQ(GameData::InAdShow, 1);
  EXPECT_EQ(GameData::tuijian_Rate, 6);
  EXPECT_EQ(GameData::tujian_icon, "icon_b");
  EXPECT_EQ(GameData::tujian_appId, "app.b");
  EXPECT_EQ(GameData::IAd_Show, 1);
  EXPECT_EQ(GameData::IAd_Unit, "unit-1");
  EXPECT_EQ(GameData::flowtujian_icon, "flow_b");
  EXPECT_EQ(GameData::flowtui_appleId, "flow.b");
  // The preference keys do not always match the names of the statics: update_time_cha is stored as
  // updateTimeCha, IAd_Show as IAdShow and IAd_Unit as IAdUnit. Renaming a key would lose values
  // already stored on a device.
  const std::vector<std::pair<const char*, int>> ints = {
      {"web_config_version", 4}, {"updateVersion", 9}, {"updateTimeCha", 30},
      {"InAdShow", 1},           {"tuijian_Rate", 6},  {"IAdShow", 1}};
  for (const auto& [key, value] : ints) EXPECT_EQ(StoredInt(key), value) << key;
  const std::vector<std::pair<const char*, const char*>> strings = {
      {"RateAppId", "rate.app"}, {"tujian_icon", "icon_b"},     {"tujian_appId", "app.b"},
      {"IAdUnit", "unit-1"},     {"flowtujian_icon", "flow_b"}, {"flowtui_appleId", "flow.b"}};
  for (const auto& [key, value] : strings) EXPECT_EQ(StoredString(key), value) << key;
}

// net and events are the expected NetAvailable and the expected list of announcements once the
// request has ended.
struct ReplyCase {
  const char* name;
  bool debug;
  std::string reply;  // "<refuse>" = no server listening
  int net;
  std::vector<std::pair<std::string, int>> events;
};

TEST_F(PhoneServiceTest, ConfigurationReplyRules) {
  // A success is announced with type 1 even when the reply says 2, whereas an error carries its
  // error_type. An empty reply is treated like a transport error: the flag is cleared, and only a
  // debug build announces it, as error 1. A reply that cannot be used still proves the service was
  // reached, so the flag becomes 1 without an event. The single-quoted text is one that IsJson
  // accepts and the real parser refuses.
  const std::vector<ReplyCase> cases = {
      {"success of type 2", false, R"({"state":"success","type":2})", 1, {{"success", 1}}},
      {"error type 3", false, R"({"state":"error","error_type":3})", 1, {{"error", 3}}},
      {"other state", false, R"({"state":"later"})", 1, {}},
      {"empty reply", false, "", 0, {}},
      {"empty reply, debug", true, "", 0, {{"error", 1}}},
      {"transport error", false, "<refuse>", 0, {}},
      {"transport error, debug", true, "<refuse>", 0, {{"error", 1}}},
      {"not JSON", false, "<html>busy</html>", 1, {}},
      {"passes the check, fails to parse", false, "{'state':'success'}", 1, {}},
      {"state of another type", false, R"({"state":1})", 1, {}},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    GameData::IsDebug = c.debug;
    // Starts from the opposite of the expected value, so a request that leaves the flag alone
    // fails the row.
    GameData::NetAvailable = 1 - c.net;
    const std::string saved_host = GameData::SyncServerHost;
    const std::string saved_port = GameData::ProxyPort;
    if (c.reply == "<refuse>") {
      const std::string url = rw::test::RefusingUrl();
      // Only the port is exchanged: the text after the last colon of the refusing address. The
      // host stays the loopback one.
      GameData::ProxyPort = url.substr(url.rfind(':') + 1);
      Run("GET_UPDATE", [&] { bridge->UpdateOnlineConfig(); });
    } else {
      Config(c.reply);
    }
    // Without this, the rows after a refused one would go on using the refusing port.
    GameData::ProxyPort = saved_port;
    GameData::SyncServerHost = saved_host;
    EXPECT_EQ(GameData::NetAvailable, c.net);
    EXPECT_EQ(events, c.events);
    // No reply in the table has an updateVer field, so the version must stay at its starting 0 in
    // each row.
    EXPECT_EQ(GameData::updateVersion, 0);
  }
}

TEST_F(PhoneServiceTest, WrongTypedFieldStopsTheReplyKeepingEarlierFields) {
  Config(R"({"state":"success","type":1,"iosid":"r","updateVer":5,"Submit_Cha":9,
             "InAdShow":"yes","TuiRate":4,"TuiIcon":"i","TuiAppId":"a","IAd_Show":1,
             "IAd_Unit":"u","FlowTuiIcon":"f","FlowTuiAppleId":"g"})");
  // Fields are applied one after another and nothing is rolled back. The text in InAdShow stops
  // the work there, so the three fields before it stay set, the ones after it are not reached, and
  // no event is announced.
  EXPECT_EQ(GameData::RateAppId, "r");
  EXPECT_EQ(GameData::updateVersion, 5);
  EXPECT_EQ(GameData::update_time_cha, 9);
  EXPECT_EQ(StoredInt("updateTimeCha"), 9);
  EXPECT_EQ(GameData::InAdShow, 0);
  EXPECT_EQ(GameData::tuijian_Rate, 0);
  EXPECT_EQ(GameData::flowtui_appleId, "");
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(PhoneServiceTest, NewRecommendedAndBannerAppsResetTheOldMarks) {
  GameData::tujian_appId = "app.a";
  GameData::flowtui_appleId = "flow.a";
  // A mark's key is the app id followed by _tui, or by _flowtui for the banner app. The ids set
  // above make app.a and flow.a the current apps, so the reply naming app.b and flow.b counts as a
  // change of both.
  prefs().SetInt("app.a_tui", 1);
  prefs().SetInt("LastPopTuiTimes", 12345);
  prefs().SetInt("flow.a_flowtui", 1);
  Config(kFullConfig);
  // The old apps' marks are gone (the game reads the marks of the offered
  // apps only), so a service that names a new app each time keeps one mark.
  EXPECT_EQ(StoredInt("app.a_tui"), -999);
  // The time is set to 0, not deleted; a deleted key would read as -999.
  EXPECT_EQ(StoredInt("LastPopTuiTimes"), 0);
  EXPECT_EQ(StoredInt("flow.a_flowtui"), -999);
  EXPECT_EQ(StoredString("tujian_appId"), "app.b");
  EXPECT_EQ(StoredString("flowtui_appleId"), "flow.b");

  // The same apps again: the marks set since stay.
  prefs().SetInt("app.b_tui", 1);
  prefs().SetInt("flow.b_flowtui", 1);
  Config(kFullConfig);
  EXPECT_EQ(StoredInt("app.b_tui"), 1);
  EXPECT_EQ(StoredInt("flow.b_flowtui"), 1);
}

// A service that names a new app with a long id at every reply: the ids,
// icon names and texts it can have stored are bounded, a longer one stops
// that reply's handling as a field of the wrong type does, and the store
// does not grow with the number of apps named.
TEST_F(PhoneServiceTest, LongTextsAreRefusedAndNewAppsDoNotGrowTheStore) {
  // The full configuration reply with one field's text replaced.
  auto with = [](std::string reply, const std::string& field, const std::string& text) {
    // The opening quote is part of the search text, so "TuiIcon" does not match inside
    // "FlowTuiIcon". The position found is the first character of the value, and the replacement
    // runs up to the next quote. The field must exist in the reply as a text without escaped
    // quotes.
    const std::string key = "\"" + field + "\":\"";
    const std::size_t at = reply.find(key) + key.size();
    return reply.replace(at, reply.find('"', at) - at, text);
  };
  struct Case {
    const char* field;
    const char* pref;  // where the accepted text is kept
  } cases[] = {{"iosid", "RateAppId"},
               {"TuiAppId", "tujian_appId"},
               {"FlowTuiAppleId", "flowtui_appleId"},
               {"TuiIcon", "tujian_icon"},
               {"FlowTuiIcon", "flowtujian_icon"},
               {"IAd_Unit", "IAdUnit"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // 128 characters is the longest text accepted. The different letters tell a refusal from a
    // truncation: 129 b's cut to 128 would not equal the stored a's.
    const std::string longest(128, 'a'), longer(129, 'b');
    Config(with(kFullConfig, c.field, longest));
    EXPECT_EQ(StoredString(c.pref), longest);
    Config(with(kFullConfig, c.field, longer));
    EXPECT_EQ(StoredString(c.pref), longest);
  }
  // Many new apps, each marked as seen while offered: only the offered one's mark stays.
  auto id = [](int i) { return "app." + std::to_string(i) + std::string(100, 'x'); };
  // Each id is 105 characters long (4 + 1 + 100), within the limit, so the replies are accepted.
  // The marks are set after the reply has made the app current, and the following reply has to
  // remove them.
  for (int i = 0; i < 8; ++i) {
    Config(with(with(kFullConfig, "TuiAppId", id(i)), "FlowTuiAppleId", id(i)));
    prefs().SetInt(id(i) + "_tui", 1);
    prefs().SetInt(id(i) + "_flowtui", 1);
  }
  // Stops before 7, because that app is still the one on offer and keeps its mark.
  for (int i = 0; i < 7; ++i) {
    EXPECT_FALSE(prefs().GetInt(id(i) + "_tui").has_value()) << i;
    EXPECT_FALSE(prefs().GetInt(id(i) + "_flowtui").has_value()) << i;
  }
  EXPECT_EQ(prefs().GetInt(id(7) + "_tui"), 1);
}

// --- First-contact replies

TEST_F(PhoneServiceTest, FirstContactActivatesAndCountsGemsOnlyOnce) {
  GameConfig::GemsNum = 2;
  FirstContact(R"({"state":"success","type":1,"Gems":5})");
  EXPECT_EQ(GameData::NetAvailable, 1);
  EXPECT_EQ(GameData::activate_bool, 1);
  EXPECT_EQ(StoredInt("activate"), 1);
  // 2 + 5 = 7. The second, identical reply arrives with activate_bool already 1 and adds nothing,
  // so a repeated first contact cannot pay out twice.
  EXPECT_EQ(GameConfig::GemsNum, 7);
  EXPECT_EQ(StoredInt("GemNum"), 7);
  FirstContact(R"({"state":"success","type":1,"Gems":5})");
  EXPECT_EQ(GameConfig::GemsNum, 7);
  EXPECT_TRUE(events.empty());
}

TEST_F(PhoneServiceTest, FirstContactErrorStillActivatesWithoutGems) {
  GameConfig::GemsNum = 2;
  FirstContact(R"({"state":"error"})");
  EXPECT_EQ(GameData::activate_bool, 1);
  EXPECT_EQ(StoredInt("activate"), 1);
  EXPECT_EQ(GameConfig::GemsNum, 2);
}

TEST_F(PhoneServiceTest, FirstContactScoreRaisesTheBest) {
  // The score arrives as text. "120" beats the stored 100 and replaces the best score in memory,
  // the submitted one and the stored one.
  prefs().SetInt("HIGHSCORES_0", 100);
  FirstContact(R"({"state":"success","type":2,"score":"120","LevelScoreString":"0|0",
                   "LevelStarString":"0"})");
  EXPECT_EQ(GameData::HIGHSCORE[0], 120);
  EXPECT_EQ(GameData::SubmitHighScore[0], 120);
  EXPECT_EQ(StoredInt("HIGHSCORES_0"), 120);

  // These follow the 120 set above: a lower score, a text that is no number, a negative one and
  // zero all leave the best score as it is.
  for (const char* score : {"80", "abc", "-5", "0"}) {
    SCOPED_TRACE(score);
    FirstContact(std::string(R"({"state":"success","type":2,"score":")") + score +
                 R"(","LevelScoreString":"","LevelStarString":""})");
    EXPECT_EQ(GameData::HIGHSCORE[0], 120);
    EXPECT_EQ(StoredInt("HIGHSCORES_0"), 120);
  }
}

TEST_F(PhoneServiceTest, FirstContactFailuresClearNetAvailable) {
  GameData::NetAvailable = 1;
  FirstContact("");
  EXPECT_EQ(GameData::NetAvailable, 0);
  GameData::ProxyPort = rw::test::RefusingUrl().substr(rw::test::RefusingUrl().rfind(':') + 1);
  // Set again because the empty reply has just cleared it; otherwise the refused connection would
  // have nothing to clear.
  GameData::NetAvailable = 1;
  Run("GET", [&] { bridge->RequestGameData(); });
  EXPECT_EQ(GameData::NetAvailable, 0);
  // Unlike an error reply from the service, which does activate, neither failure counts as a first
  // contact.
  EXPECT_EQ(GameData::activate_bool, 0);
}

// --- Score post replies

TEST_F(PhoneServiceTest, ScorePostAppliesOnlyTheRateAppAndKeepsNetAvailable) {
  server.RouteText("/", R"({"state":"success","iosid":"rate.c","updateVer":4})");
  Run("PostLeveStarAndScore", [&] { bridge->SaveLeveStarAndScore(10, "1", "1"); });
  EXPECT_EQ(GameData::RateAppId, "rate.c");
  // The reply carries updateVer 4, but a score post takes only iosid from it.
  EXPECT_EQ(GameData::updateVersion, 0);
  GameData::NetAvailable = 1;
  server.RouteText("/", "");
  Run("PostLeveStarAndScore", [&] { bridge->SaveLeveStarAndScore(10, "1", "1"); });
  // The same empty reply would clear the flag after a configuration or first-contact request.
  EXPECT_EQ(GameData::NetAvailable, 1);
}

// --- SaveKeyValue, row by row

struct KeyCase {
  const char* name;
  const char* key;
  const char* reply;
  // When false, SaveKeyValue gets a null text and must manage with the parsed value alone.
  bool pass_text;
  std::function<void()> setup;
  // The lambdas capture nothing, so the fixture is handed in for reading the stored values.
  std::function<void(PhoneServiceTest&)> check;
};

TEST_F(PhoneServiceTest, SaveKeyValueRows) {
  const std::vector<KeyCase> cases = {
      {"version not above the current", "CongfigVersion", R"({"CongfigVersion":3})", true,
       [] { GameData::web_config_version = 3; },
       [](PhoneServiceTest& t) {
         // 3 is not above 3, so neither the static nor the store is written; the next row's 4 is
         // above and is stored.
         EXPECT_EQ(GameData::web_config_version, 3);
         EXPECT_EQ(t.StoredInt("web_config_version"), -999);
       }},
      {"version above", "CongfigVersion", R"({"CongfigVersion":4})", true,
       [] { GameData::web_config_version = 3; },
       [](PhoneServiceTest& t) { EXPECT_EQ(t.StoredInt("web_config_version"), 4); }},
      {"version text without the key name", "CongfigVersion", R"({"other":4})", true, [] {},
       [](PhoneServiceTest&) { EXPECT_EQ(GameData::web_config_version, 1); }},
      {"rate app unchanged", "iosid", R"({"iosid":"same"})", true,
       [] { GameData::RateAppId = "same"; },
       [](PhoneServiceTest& t) { EXPECT_EQ(t.StoredString("RateAppId"), "<none>"); }},
      {"update version always taken", "updateVersion", R"({"updateVer":0})", false,
       [] { GameData::updateVersion = 5; },
       [](PhoneServiceTest& t) {
         // The 5 drops to 0: this version is not compared with the current one. The key is
         // updateVersion, but the field read is updateVer.
         EXPECT_EQ(GameData::updateVersion, 0);
         EXPECT_EQ(t.StoredInt("updateVersion"), 0);
       }},
      {"interval of 0 ignored", "Submit_Cha", R"({"Submit_Cha":0})", false, [] {},
       [](PhoneServiceTest& t) {
         // 1 is the interval after a reset.
         EXPECT_EQ(GameData::update_time_cha, 1);
         EXPECT_EQ(t.StoredInt("updateTimeCha"), -999);
       }},
      {"ad unit missing", "IAdUnit", R"({"x":1})", false, [] { GameData::IAd_Unit = "u"; },
       [](PhoneServiceTest&) { EXPECT_EQ(GameData::IAd_Unit, "u"); }},
      {"ad unit null", "IAdUnit", R"({"IAd_Unit":null})", false, [] { GameData::IAd_Unit = "u"; },
       [](PhoneServiceTest&) { EXPECT_EQ(GameData::IAd_Unit, "u"); }},
      {"ad unit empty", "IAdUnit", R"({"IAd_Unit":""})", false, [] { GameData::IAd_Unit = "u"; },
       [](PhoneServiceTest&) { EXPECT_EQ(GameData::IAd_Unit, "u"); }},
      {"unknown key", "Nothing", R"({"Nothing":1})", true, [] {},
       [](PhoneServiceTest&) { EXPECT_EQ(GameData::updateVersion, 0); }},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The order matters: statics, arrays and preferences are cleared first, because a reset after
    // setup would wipe the row's starting values. Each row is thus independent of the ones before
    // it.
    GameData::ResetStatics();
    GameData::InitAry();
    prefs().DeleteAll();
    c.setup();
    const std::string text = c.reply;
    // Rows that change nothing must do so without throwing, since an exception would end the
    // handling of the whole reply.
    EXPECT_NO_THROW(
        bridge->SaveKeyValue(c.key, c.pass_text ? &text : nullptr, rw::JsonValue::Parse(text)));
    c.check(*this);
  }
}

TEST_F(PhoneServiceTest, SaveKeyValueFailsOnMissingOrWrongTypedFields) {
  // Some rows fail less obviously. The updateVersion key reads a field named updateVer, which its
  // reply lacks. In the activate row the word Gems occurs in the text, but only as a value, so
  // there is no field to read. A score must be a text, not a number, and each part of
  // LevelStarString has to be numeric.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"CongfigVersion", R"({"CongfigVersion":"4"})"},
      {"iosid", R"({"iosid":5,"x":"iosid"})"},
      {"updateVersion", R"({"updateVersion":5})"},
      {"TuiAppId", R"({"TuiAppId":1})"},
      {"IAdUnit", R"({"IAd_Unit":7})"},
      {"activate", R"({"x":"Gems"})"},
      {"score", R"({"score":120})"},
      {"LevelStarString", R"({"LevelStarString":"1|x"})"},
  };
  for (const auto& [key, reply] : cases) {
    SCOPED_TRACE(key);
    const std::string text = reply;
    // Parse runs inside the macro, so a throw from it would satisfy the check as well. A reply
    // added here has to be valid JSON for the row to test SaveKeyValue.
    EXPECT_ANY_THROW(bridge->SaveKeyValue(key, &text, rw::JsonValue::Parse(text)));
  }
  // The failed activate row must not leave the game marked as activated.
  EXPECT_EQ(GameData::activate_bool, 0);
}

}  // namespace
