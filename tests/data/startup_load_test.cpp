// The start-up load: screen and lists, stored values and their fallbacks,
// the daily sign-in, and which request start-up makes.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bridge/android_interface.h"
#include "data/game_config.h"
#include "data/game_data.h"
#include "data/public_methods.h"
#include "support/data_fixture.h"

namespace rw::test {
namespace {

// InitAry runs in the constructor, so its lists exist before a test body starts.
// ScorePostClearsThePendingFlagsFirst relies on this: it writes CanSubmitToServer[0] with no
// InitAry call of its own.
class StartupLoadTest : public DataTest {
 protected:
  StartupLoadTest() { GameData::InitAry(); }
};

// A screen size with a zero height is replaced as a pair: 640 by 0 loads as 800 by 480, so the
// width of 640 is dropped too. PhoneRatio still keeps the size as reported, here 640x0.
TEST_F(StartupLoadTest, InitAryReadsTheScreenAndMakesTheLists) {
  struct Case {
    int width, height;
    int expect_width, expect_height;
    const char* ratio;
  } cases[] = {
      {1280, 720, 1280, 720, "1280x720"}, {0, 0, 800, 480, "0x0"}, {640, 0, 800, 480, "640x0"}};
  for (const auto& c : cases) {
    engine.SetScreen({c.width, c.height});
    GameData::InitAry();
    EXPECT_EQ(GameData::ScreenWidth, c.expect_width);
    EXPECT_EQ(GameData::ScreeHeight, c.expect_height);
    EXPECT_EQ(GameData::PhoneRatio, c.ratio);
  }
  // By now InitAry has run at least four times, once in the fixture and once for each case. Lists
  // that still hold one entry show that it replaces their content and does not append.
  EXPECT_EQ(GameData::HighscoreType, std::vector<int>{1});
  EXPECT_EQ(GameData::HIGHSCORE, std::vector<int>{0});
  EXPECT_EQ(GameData::CanSubmitToServer, std::vector<bool>{false});
  EXPECT_EQ(GameData::leaderboardID.at(0), "com.vellMobile.Ropewick.leader");
}

// Two kinds of fallback appear. For InterAd_rate, web_config_version and updateTimeCha a stored 0
// counts as unset and loads as 5, 1 and 1. For values such as earn_gem, GemNum and tuijian_Rate a
// negative number loads as 0, so -9 becomes 0 while 12 stays 12.
TEST_F(StartupLoadTest, StoredValuesLoadWithTheirFallbacks) {
  struct Case {
    const char* key;
    int stored;
    // Read through a function because the value has to be fetched after InitGameData; a plain int
    // would hold what the static had when the table was built.
    std::function<int()> loaded;
    int expected;
  } cases[] = {
      {"local_config_version", -2, [] { return GameData::local_config_version; }, 0},
      {"local_config_version", 3, [] { return GameData::local_config_version; }, 3},
      {"web_config_version", 0, [] { return GameData::web_config_version; }, 1},
      {"web_config_version", 1, [] { return GameData::web_config_version; }, 1},
      {"web_config_version", 6, [] { return GameData::web_config_version; }, 6},
      {"activate", -1, [] { return GameData::activate_bool; }, 0},
      {"activate", 1, [] { return GameData::activate_bool; }, 1},
      {"earn_gem", -5, [] { return GameData::earn_gem; }, 0},
      {"InterAd_rate", 0, [] { return GameData::InterAd_rate; }, 5},
      {"InterAd_rate", -3, [] { return GameData::InterAd_rate; }, 5},
      {"InterAd_rate", 2, [] { return GameData::InterAd_rate; }, 2},
      {"showhelp", -1, [] { return GameData::showhelp; }, 0},
      {"GemNum", -9, [] { return GameConfig::GemsNum; }, 0},
      {"GemNum", 12, [] { return GameConfig::GemsNum; }, 12},
      {"updateVersion", -1, [] { return GameData::updateVersion; }, 0},
      {"updateTimeCha", 1, [] { return GameData::update_time_cha; }, 1},
      {"updateTimeCha", 0, [] { return GameData::update_time_cha; }, 1},
      {"updateTimeCha", 9, [] { return GameData::update_time_cha; }, 9},
      {"Rated", -1, [] { return GameData::Rated; }, 0},
      {"InAdShow", -1, [] { return GameData::InAdShow; }, 0},
      {"IAdShow", 1, [] { return GameData::IAd_Show; }, 1},
      {"tuijian_Rate", -4, [] { return GameData::tuijian_Rate; }, 0},
      {"tuijian_Rate", 3, [] { return GameData::tuijian_Rate; }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.stored));
    prefs->DeleteAll();
    prefs->SetInt(c.key, c.stored);
    GameData::InitGameData();
    EXPECT_EQ(c.loaded(), c.expected);
  }
}

TEST_F(StartupLoadTest, AddressesAndTextsFallBackWhenAbsentOrEmpty) {
  settings.Set("main_host", "http://main.test");
  prefs->SetString("ProxyPort", "");
  prefs->SetString("ServerHost", "");
  prefs->SetString("SyncServerHost", "http://127.0.0.1/");
  prefs->SetString("IAdUnit", "unit-7");
  prefs->SetString("tujian_appId", "app.b");
  GameData::InitGameData();
  EXPECT_EQ(GameData::ProxyPort, "80");
  EXPECT_EQ(GameData::ServerHost, "http://main.test");
  EXPECT_EQ(GameData::SyncServerHost, "http://127.0.0.1/");
  EXPECT_EQ(GameData::UpdateServerHost, "");
  EXPECT_EQ(GameData::IAd_Unit, "unit-7");
  EXPECT_EQ(GameData::tujian_appId, "app.b");
  EXPECT_EQ(GameData::RateAppId, "");
  EXPECT_FALSE(LogContains("offline"));

  // This drops the stored values but not the main_host setting, so the offline line hangs on the
  // sync address, which now ends up empty.
  prefs->DeleteAll();
  log.clear();
  GameData::InitGameData();
  EXPECT_EQ(GameData::SyncServerHost, "");
  int offline_lines = 0;
  for (const auto& l : log) offline_lines += l.text.find("offline") != std::string::npos;
  EXPECT_EQ(offline_lines, 1);
}

// A usable stored port wins; without one the scheme of the chosen host decides, 443 for https and
// 80 for http. A stored value that fails its check costs a warning, and loading goes on as if it
// were absent.
TEST_F(StartupLoadTest, TheSyncPortIsTheStoredOneElseTheSchemesAndBadStoredValuesArePassedOver) {
  struct Case {
    const char* setting;
    const char* stored_host;  // nullptr: none stored
    const char* stored_port;
    const char* host;
    const char* port;
    const char* warning;  // part of the warning, "" for none
  };
  // The rejected values show the limits: stored.example:8081 has no scheme, one port has a
  // trailing space, and 99999 lies above 65535, the highest TCP port.
  const Case cases[] = {
      {"https://games.example", nullptr, nullptr, "https://games.example", "443", ""},
      {"http://games.example", nullptr, nullptr, "http://games.example", "80", ""},
      {"https://games.example", nullptr, "8443", "https://games.example", "8443", ""},
      {"", "https://stored.example/api", nullptr, "https://stored.example/api", "443", ""},
      {"http://games.example", "stored.example:8081", nullptr, "http://games.example", "80",
       "SyncServerHost is not a service address"},
      {"https://games.example", nullptr, "80 ", "https://games.example", "443",
       "ProxyPort is not a port"},
      {"https://games.example", nullptr, "99999", "https://games.example", "443",
       "ProxyPort is not a port"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting + std::string(" ") + (c.stored_host ? c.stored_host : "-"));
    prefs->DeleteAll();
    log.clear();
    // Written for every case, even as an empty text, so that the host of the case before cannot
    // leak into this one.
    settings.Set("sync_host", c.setting);
    if (c.stored_host) prefs->SetString("SyncServerHost", c.stored_host);
    if (c.stored_port) prefs->SetString("ProxyPort", c.stored_port);
    GameData::InitGameData();
    EXPECT_EQ(GameData::SyncServerHost, c.host);
    EXPECT_EQ(GameData::ProxyPort, c.port);
    EXPECT_TRUE(*c.warning ? LogContains(c.warning) : !LogContains("is not a")) << c.warning;
    // What was stored stays stored.
    if (c.stored_host) {
      EXPECT_EQ(prefs->GetString("SyncServerHost").value_or(""), c.stored_host);
    }
  }
}

// The first case starts from empty statics and takes the stored texts; the second must keep its
// own, although the store still holds others. The statics are set before InitGameData because
// their content at that moment decides.
TEST_F(StartupLoadTest, NameAndAccountAreFilledFromTheStoreOnlyWhenEmpty) {
  prefs->SetString("UserEmails", "stored@x");
  prefs->SetString("PhoneName", "stored-phone");
  struct Case {
    const char* emails;
    const char* name;
    const char* expect_emails;
    const char* expect_name;
  } cases[] = {{"", "", "stored@x", "stored-phone"}, {"host@x", "mine", "host@x", "mine"}};
  for (const auto& c : cases) {
    GameData::UserEmails = c.emails;
    GameData::Phone_Name = c.name;
    GameData::InitGameData();
    EXPECT_EQ(GameData::UserEmails, c.expect_emails);
    EXPECT_EQ(GameData::Phone_Name, c.expect_name);
  }
}

// The limit is inclusive: 39999 seconds leave LogSign true and the stored time alone, 40000 clear
// LogSign and store the current time. When the stored time is ahead of the clock, LogSign stays
// true but the stored time is moved back to now; otherwise no new day could be counted until the
// clock had passed it.
TEST_F(StartupLoadTest, SignInCountsADayAfterFortyThousandCoarseSecondsAndFromAClockThatWentBack) {
  SetNow({2024, 6, 15, 12, 0, 0});
  const int clock = publicMethods::GetTimes();
  struct Case {
    const char* name;
    int last;  // -1: nothing stored
    bool new_day;
    int stored;  // "LastTimes" after the check
  } cases[] = {
      {"39999 later", clock - 39999, false, clock - 39999},
      {"40000 later", clock - 40000, true, clock},
      {"first start", -1, true, clock},
      // The clock went back: no new day yet, the day counts from now.
      {"stored an hour ahead (daylight saving)", clock + 3600, false, clock},
      {"stored in a later month (the clock wrapped at a month's end)", clock + 86400 * 20, false,
       clock},
      {"stored in December (the clock wrapped at the year's end)", 2592000 * 12 + 86400 * 31, false,
       clock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs->DeleteAll();
    if (c.last >= 0) prefs->SetInt("LastTimes", c.last);
    // Set before the check so that a false afterwards can only come from this call and not from an
    // earlier case.
    GameData::LogSign = true;
    GameData::CheckSignIn();
    EXPECT_EQ(GameData::LogSign, !c.new_day);
    EXPECT_EQ(prefs->GetInt("LastTimes").value_or(-1), c.stored);
  }
  // A sign-in day after the clock went back, the next day is counted.
  prefs->SetInt("LastTimes", clock + 3600);
  GameData::CheckSignIn();
  // Noon to 22:00 is 36000 seconds, short of 40000. This check must leave the stored noon time
  // alone: had it been moved to 22:00, the check at 23:07 would see 4020 seconds instead of 40020.
  SetNow({2024, 6, 15, 22, 0, 0});
  GameData::LogSign = true;
  GameData::CheckSignIn();
  EXPECT_TRUE(GameData::LogSign) << "10 hours on";
  SetNow({2024, 6, 15, 23, 7, 0});
  GameData::CheckSignIn();
  EXPECT_FALSE(GameData::LogSign) << "40020 coarse seconds on";
}

TEST_F(StartupLoadTest, StoredValuesSurviveReopeningTheDatabase) {
  GameData::saveHighSore(0, 640, false);
  GameData::SaveStringPrefs("UserEmails", "ann");
  ReopenPrefs();
  // Wipes the values held in memory. Without this the checks could pass on leftovers, since
  // UserEmails is loaded from the store only when it is empty.
  GameData::ResetStatics();
  GameData::InitAry();
  GameData::InitGameData();
  EXPECT_EQ(GameData::getHighScore(0), 640);
  EXPECT_EQ(GameData::UserEmails, "ann");
}

class StartupRequestTest : public StartupLoadTest {
 protected:
  AndroidInterface* MakeBridge() {
    GameObject* object = engine.CreateObject("AndInterface");
    auto* bridge = object->AddBehaviour<AndroidInterface>();
    bridge->init();
    GameData::GameInterface = bridge;
    return bridge;
  }
};

// The stored activate value decides the outcome: 0 leaves needUpdateOnline false, 1 sets it. Both
// send one GetNetWork command, while without a bridge none is sent.
TEST_F(StartupRequestTest, FirstContactUntilTheServiceHasAnsweredOnce) {
  struct Case {
    const char* name;
    int activate;
    bool bridge;
    bool expect_update;
    int expect_net_questions;
  } cases[] = {
      {"first start", 0, true, false, 1},
      {"after first contact", 1, true, true, 1},
      {"no bridge", 0, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The results and the bridge are statics, so leftovers would spoil the next case; the last one
    // needs the earlier bridge gone.
    GameData::ResetStatics();
    GameData::InitAry();
    prefs->SetInt("activate", c.activate);
    GameData::InitGameData();
    if (c.bridge) MakeBridge();
    // Comes after MakeBridge so that commands sent while the bridge is set up are not counted.
    host.Clear();
    log.clear();
    GameData::RequestWorldData();
    EXPECT_EQ(GameData::needUpdateOnline, c.expect_update);
    int questions = 0;
    for (const auto& cmd : host.recent()) questions += cmd.first == "GetNetWork";
    EXPECT_EQ(questions, c.expect_net_questions);
  }
}

TEST_F(StartupRequestTest, ScorePostClearsThePendingFlagsFirst) {
  MakeBridge();
  GameData::CanSubmitToServer[0] = true;
  GameConfig::GemChange = true;
  // No frame runs between this call and the checks, so the flags are cleared within the call and
  // not by a later reply.
  GameData::SaveDataToServer();
  EXPECT_FALSE(GameData::CanSubmitToServer[0]);
  EXPECT_FALSE(GameConfig::GemChange);
}

}  // namespace
}  // namespace rw::test
