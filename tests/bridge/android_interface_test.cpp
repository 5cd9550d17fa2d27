// The bridge: the Android commands, score submission, host callbacks and
// the facade on each platform code.

#include "bridge/android_interface.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bridge/bridge_templates.h"
#include "bridge/iphone_interface.h"
#include "data/game_config.h"
#include "data/game_data.h"
#include "support/data_fixture.h"

namespace rw::test {
namespace {

// Runs each test with an initialised Android bridge installed as GameData::GameInterface. Commands
// are checked by what the host recorded, and callbacks travel from the host through a frame to the
// bridge.
class BridgeTest : public DataTest {
 protected:
  BridgeTest() {
    // The templates must be registered before Instantiate() can build AndInterface from them.
    RegisterBridgeTemplates(engine.templates());
    GameData::InitAry();
    android = engine.Instantiate("AndInterface")->GetBehaviour<AndroidInterface>();
    android->init();
    GameData::GameInterface = android;
    RunFrames(1);
  }
  // Sends a callback the way the host does and lets it arrive.
  void Callback(const std::string& name, const std::string& arg) {
    host.PostCallback(name, arg);
    RunFrames(1);
  }
  AndroidInterface* android = nullptr;
};

// One bridge call and the pair of strings the host should record for it.
struct CommandCase {
  const char* name;
  std::function<void(AndroidInterface&)> call;
  std::string first;
  std::string second;
};

// Commands without a text of their own send "vell" as the second string. ShowWindows takes a title
// and a body, but the recorded pair holds only the body.
const CommandCase kCommands[] = {
    {"ShowMoreGame", [](AndroidInterface& a) { a.ShowMoreGame(); }, "MoreGame", "vell"},
    {"ShowLeaderBoard", [](AndroidInterface& a) { a.ShowLeaderBoard(); }, "ShowLeaderBoard",
     "vell"},
    {"ShowInterstitial", [](AndroidInterface& a) { a.ShowInterstitial(); }, "Interstitial", "vell"},
    {"HideAd", [](AndroidInterface& a) { a.HideAd(); }, "HideAds", "vell"},
    {"ShowAd", [](AndroidInterface& a) { a.ShowAd(); }, "ShowAds", "vell"},
    {"TostMessage", [](AndroidInterface& a) { a.TostMessage("hi"); }, "TostMessage", "hi"},
    {"ShowWindows", [](AndroidInterface& a) { a.ShowWindows("Title", "Body"); }, "ShowWindows",
     "Body"},
    {"OpenGooglePlay", [](AndroidInterface& a) { a.OpenGooglePlay("app.x"); }, "OpenGooglePlay",
     "app.x"},
    {"ShowFeedBack", [](AndroidInterface& a) { a.ShowFeedBack(); }, "FeedBack", "vell"},
    {"ShowFaceBook", [](AndroidInterface& a) { a.ShowFaceBook(); }, "FaceBook", "vell"},
    {"GetNetWorkState", [](AndroidInterface& a) { a.GetNetWorkState(); }, "GetNetWork", "vell"},
    {"ShowTwitter", [](AndroidInterface& a) { a.ShowTwitter(); }, "Twitter", "vell"},
    {"ShowShare", [](AndroidInterface& a) { a.ShowShare(); }, "Share", "vell"},
    {"ReadLoaclData", [](AndroidInterface& a) { a.ReadLoaclData(); }, "RequestGameData", "vell"},
    {"SaveStarData", [](AndroidInterface& a) { a.SaveStarData("1|2"); }, "SaveStarString", "1|2"},
    {"SaveScoreData", [](AndroidInterface& a) { a.SaveScoreData("3|4"); }, "SaveScoreString",
     "3|4"},
    {"SubmitScoreAuto",
     [](AndroidInterface& a) {
       // The best score has to exceed the submitted one, or SubmitScoreAuto() would send nothing:
       // 150 against 100 sends "150".
       GameData::HIGHSCORE[0] = 150;
       GameData::SubmitHighScore[0] = 100;
       a.SubmitScoreAuto(0);
     },
     std::string("SubmitScoreAuto") + '\0', "150"},
};

TEST_F(BridgeTest, EachCommandSendsItsTwoStringsAndNothingInDebugBuilds) {
  EXPECT_EQ(android->gameObject()->name(), "AndroidManager");
  for (const bool debug : {false, true}) {
    for (const CommandCase& c : kCommands) {
      SCOPED_TRACE(std::string(c.name) + (debug ? " (debug)" : ""));
      // Starts each command from fresh game data, so the scores set by the SubmitScoreAuto row do
      // not carry over.
      GameData::InitAry();
      GameData::IsDebug = debug;
      // Empties the record so that the single entry expected below belongs to this command.
      host.Clear();
      c.call(*android);
      const auto sent = host.recent();
      if (debug) {
        EXPECT_TRUE(sent.empty());
        continue;
      }
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].first, c.first);
      EXPECT_EQ(sent[0].second, c.second);
    }
  }
  // "SubmitScoreAuto" has 15 characters and the trailing zero character makes 16. A plain C string
  // would lose that last character, which is why the table appends it separately.
  EXPECT_EQ(AndroidInterface::kSubmitScoreCommand.size(), 16u);
  EXPECT_EQ(ErrorCount(), 0);
}

// A score goes out only when the best is above what was last submitted. With best 150 and
// submitted 100 one command is sent and the submitted score becomes 150; with 150 and 150, or 0
// and 0, nothing is sent and the flag stays false.
TEST_F(BridgeTest, ScoreIsSubmittedOnlyWhenNewToTheLeaderboard) {
  struct Case {
    const char* name;
    int best;
    int submitted;
    bool sends;
  } cases[] = {{"no score yet", 0, 0, false},
               {"already submitted", 150, 150, false},
               {"better than submitted", 150, 100, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameData::InitAry();
    GameData::HIGHSCORE[0] = c.best;
    GameData::SubmitHighScore[0] = c.submitted;
    host.Clear();
    GameData::saveHighSore(0, 0, true);  // a run of 0 still asks the bridge
    EXPECT_EQ(host.recent().size(), c.sends ? 1u : 0u);
    EXPECT_EQ(GameData::CanSubmitToServer[0], c.sends);
    EXPECT_EQ(GameData::SubmitHighScore[0], c.sends ? c.best : c.submitted);
  }
}

TEST_F(BridgeTest, HostCallbacksUpdateTheGameData) {
  // A host message, its argument and the check to run once it has arrived. Every row starts from
  // the same state, set in the loop below.
  struct Case {
    const char* message;
    const char* arg;
    std::function<void()> check;
  } cases[] = {
      {"CallBackNetState", "1", [] { EXPECT_EQ(GameData::NetAvailable, 1); }},
      {"CallBackNetState", "0", [] { EXPECT_EQ(GameData::NetAvailable, 0); }},
      {"CallBackNetState", "yes", [] { EXPECT_EQ(GameData::NetAvailable, 1); }},
      {"BackUmengData", "2",
       [this] {
         // Only the "1" row is expected to set and store earn_gem; "2" must leave memory and
         // preferences untouched.
         EXPECT_EQ(GameData::earn_gem, 0);
         EXPECT_FALSE(prefs->GetInt("earn_gem"));
       }},
      {"BackUmengData", "1",
       [this] {
         EXPECT_EQ(GameData::earn_gem, 1);
         EXPECT_EQ(prefs->GetInt("earn_gem"), 1);
       }},
      {"BackUserNameData", "",
       [this] {
         // An empty name keeps the old address and writes nothing to the preferences.
         EXPECT_EQ(GameData::UserEmails, "old@x");
         EXPECT_FALSE(prefs->GetString("UserEmails"));
       }},
      {"BackUserNameData", "new@x",
       [this] {
         EXPECT_EQ(GameData::UserEmails, "new@x");
         EXPECT_EQ(prefs->GetString("UserEmails"), "new@x");
       }},
      {"LeaderBoardScoreCallback", "abc",
       [] {
         // Text that is not a number, like a score of 0 in the next row, must not touch the best
         // of 200.
         EXPECT_EQ(GameData::HIGHSCORE[0], 200);
         EXPECT_FALSE(GameConfig::GemChange);
       }},
      {"LeaderBoardScoreCallback", "0", [] { EXPECT_EQ(GameData::HIGHSCORE[0], 200); }},
      {"LeaderBoardScoreCallback", "150",
       [this] {
         // The leaderboard's 150 is below the local best of 200, so the best stays and is stored,
         // while the submitted score still becomes 150. GemChange stays false because the best did
         // not rise.
         EXPECT_EQ(GameData::HIGHSCORE[0], 200);
         EXPECT_EQ(GameData::SubmitHighScore[0], 150);
         EXPECT_FALSE(GameConfig::GemChange);
         EXPECT_EQ(prefs->GetInt("HIGHSCORES_0"), 200);
       }},
      {"LeaderBoardScoreCallback", "300",
       [this] {
         // 300 beats 200, so best and submitted score both move to 300 and GemChange is raised.
         EXPECT_EQ(GameData::HIGHSCORE[0], 300);
         EXPECT_EQ(GameData::SubmitHighScore[0], 300);
         EXPECT_TRUE(GameConfig::GemChange);
         EXPECT_EQ(prefs->GetInt("HIGHSCORES_0"), 300);
       }},
      {"LoadScoreDataCallBack", "3|0|5", [] {}},
      {"LoadStarDataCallBack", "anything", [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.message) + " " + c.arg);
    // Stored values are removed before each row, so a key found by a check was written by that
    // row's callback.
    prefs->DeleteAll();
    GameData::InitAry();
    GameData::HIGHSCORE[0] = 200;
    GameData::NetAvailable = 0;
    GameData::earn_gem = 0;
    GameData::UserEmails = "old@x";
    GameConfig::GemChange = false;
    Callback(c.message, c.arg);
    c.check();
  }
  // This also covers the two level-data rows above, whose own checks are empty: they must arrive
  // without an error.
  EXPECT_EQ(ErrorCount(), 0);
  // A level string that is not numbers ends that callback, logged, nothing else.
  ExpectErrorLine("message failed: level string part 'x' is not a whole number");
  Callback("LoadScoreDataCallBack", "3|x");
  // The expected line is still counted, so exactly one error is on record.
  EXPECT_EQ(ErrorCount(), 1);
}

// The same facade calls are made under three platform codes. Code 2 reaches the Android host with
// one command each, and code 1 uses the iPhone bridge and sends the host nothing. Code 3 also
// sends nothing although the Android bridge is installed, so the platform code decides and not
// just the installed bridge.
TEST_F(BridgeTest, FacadePicksTheBridgeByPlatformCode) {
  auto* iphone = engine.CreateObject("IpInterface")->AddBehaviour<IphoneInterface>();
  iphone->init();
  struct Call {
    const char* name;
    std::function<void()> call;
    const char* android_first;
  } calls[] = {
      {"ShowLeaderBoard", [] { GameData::ShowLeaderBoard(); }, "ShowLeaderBoard"},
      {"ShowMoreGame", [] { GameData::ShowMoreGame(); }, "MoreGame"},
      {"HideAd", [] { GameData::HideAd(); }, "HideAds"},
      {"ShowAd", [] { GameData::ShowAd(); }, "ShowAds"},
      {"ShowInterstitial", [] { GameData::ShowInterstitial(); }, "Interstitial"},
      {"TostMessage", [] { GameData::TostMessage("m"); }, "TostMessage"},
      {"ShowWindows", [] { GameData::ShowWindows("t", "c"); }, "ShowWindows"},
  };
  for (const int platform : {1, 2, 3}) {
    GameData::Platform = platform;
    // The cast gives the conditional a common type, since the two bridge classes do not convert to
    // each other.
    GameData::GameInterface = platform == 1 ? static_cast<PhoneInterface*>(iphone) : android;
    for (const Call& c : calls) {
      SCOPED_TRACE(std::string(c.name) + " on platform " + std::to_string(platform));
      host.Clear();
      c.call();
      const auto sent = host.recent();
      if (platform == 2) {
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].first, c.android_first);
      } else {
        EXPECT_TRUE(sent.empty());
      }
    }
  }
  EXPECT_EQ(ErrorCount(), 0);
}

// Order matters here: the first save happens before init(), when GameCenterObj does not exist, and
// must leave the submitted score at 0. After init() the same save records 90.
TEST_F(BridgeTest, IphoneKeepsTheScoreBookkeepingOnceItsGameCenterExists) {
  auto* iphone = engine.CreateObject("IpInterface")->AddBehaviour<IphoneInterface>();
  GameData::Platform = GameConfig::IPHONE;
  GameData::GameInterface = iphone;
  GameData::HIGHSCORE[0] = 90;
  GameData::saveHighSore(0, true);
  EXPECT_EQ(GameData::SubmitHighScore[0], 0);  // no GameCenter object yet
  iphone->init();
  ASSERT_NE(iphone->GameCenterObj, nullptr);
  // The GameCenter object is a child of the bridge's own scene object.
  EXPECT_EQ(iphone->GameCenterObj->parent(), iphone->gameObject());
  GameData::saveHighSore(0, true);
  EXPECT_EQ(GameData::SubmitHighScore[0], 90);
  EXPECT_TRUE(GameData::CanSubmitToServer[0]);
  // Only the bookkeeping changes; no command reaches the Android host.
  EXPECT_TRUE(host.sent().empty());
}

}  // namespace
}  // namespace rw::test
