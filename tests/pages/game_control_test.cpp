// The controller driving real frames: start-up, page slides, the ignored
// second change during a slide, and the score post at focus loss and quit.

#include <gtest/gtest.h>

#include "data/game_config.h"
#include "data/game_data.h"
#include "pages/game_control.h"
#include "support/pages_fixture.h"

namespace rw::test {
namespace {

// Runs a controller over test pages that record their own calls, so the tests can check which
// pages live, how often each was initialised and in what order pages were disposed and
// initialised.
class GameControlTest : public PagesTest {
 protected:
  // One frame is enough to bring the menu up; 0.3 s timers are still pending when this returns,
  // which the start-up test relies on.
  void StartGame() {
    MakeController();
    RunFrames(1);
  }
  Vec3 CameraPosition() const { return engine.main_camera()->position(); }
};

TEST_F(GameControlTest, StartUpShowsTheMenuAtOnceAndSchedulesTheOnlineCheck) {
  StartGame();
  const auto pages = LivePages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0]->PageName, "MenuPage");
  EXPECT_EQ(pages[0]->init_count, 1);
  EXPECT_EQ(pages[0]->PAGE_INDEX, GameControl::MENU_INDEX);
  EXPECT_EQ(pages[0]->Control, control);
  ASSERT_TRUE(pages[0]->para);
  EXPECT_EQ(pages[0]->para->size(), 0u);
  EXPECT_FALSE(control->IsSliding());
  EXPECT_EQ(CameraPosition().x, 0);
  EXPECT_EQ(CameraPosition().z, -10);
  EXPECT_EQ(pages[0]->gameObject()->position().x, 0);
  ASSERT_TRUE(GameData::GameInterface);
  EXPECT_TRUE(GameData::Init);
  EXPECT_FALSE(GameData::Phone_UUID.empty());

  // The timer lives until it has sent "CheckServiceData" 0.3 s later.
  GameObject* timer = control->gameObject()->FindChild("Timer_1");
  // The timer is a child of the controller's object, so its presence or absence there tells
  // whether the delayed check is still due. The 0.35 s run covers the 0.3 s wait with a little
  // slack.
  ASSERT_TRUE(timer);
  EXPECT_TRUE(host.sent().empty());
  RunFor(0.35);
  EXPECT_FALSE(control->gameObject()->FindChild("Timer_1"));
  ASSERT_FALSE(host.sent().empty());
  EXPECT_EQ(host.sent().back().first, "GetNetWork");
}

TEST_F(GameControlTest, PageChangesSlideOneScreenAndLeaveExactlyOnePage) {
  StartGame();
  struct Case {
    const char* what;
    bool forward;
    int page;
    float slide_x;
    const char* name;
  } cases[] = {
      {"forward to play", true, GameControl::MAIN_INDEX, 8, "MainPage"},
      {"forward to game over", true, GameControl::OVER_INDEX, 8, "OverPage"},
      {"back to the menu", false, GameControl::MENU_INDEX, -8, "MenuPage"},
  };
  // The cases share one controller and depend on their order: each change leaves from the page the
  // case before it ended on, menu to play to game over and back to the menu.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Start-up and earlier cases have written to the journal too; emptying it lets the count of
    // two below cover this change alone.
    journal.clear();
    if (c.forward) {
      control->GoToPage(c.page, nullptr);
    } else {
      control->BackToPage(c.page, nullptr);
    }
    EXPECT_TRUE(control->IsSliding());
    // The state names the target as soon as the change is asked for, and CurrentPage() is already
    // the entering page, though its init waits for the end of the slide.
    EXPECT_EQ(GameControl::GAME_STATE, c.page);
    TestPage* entering =
        control->CurrentPage() ? dynamic_cast<TestPage*>(control->CurrentPage()) : nullptr;
    ASSERT_TRUE(entering);
    EXPECT_EQ(entering->gameObject()->position().x, c.slide_x);
    EXPECT_EQ(entering->init_count, 0);
    RunFor(0.25);
    // Halfway: both pages alive, the camera on its way.
    EXPECT_EQ(LivePages().size(), 2u);
    EXPECT_NE(CameraPosition().x, 0);
    // A second change during the slide is ignored.
    control->GoToPage(GameControl::HIGH_INDEX, nullptr);
    control->BackToPage(GameControl::MENU_INDEX, nullptr);
    EXPECT_EQ(GameControl::GAME_STATE, c.page);
    // With the 0.25 s above this makes 0.65 s, enough for the slide to end.
    RunFor(0.4);
    const auto pages = LivePages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0]->PageName, c.name);
    EXPECT_EQ(pages[0]->init_count, 1);
    // The change was given nullptr, yet the page must end up with a parameter object.
    ASSERT_TRUE(pages[0]->para);
    EXPECT_FALSE(control->IsSliding());
    // The entering page started at 8 or -8 and the camera moved off 0, but both end at 0, so the
    // next slide starts from the same place.
    EXPECT_EQ(CameraPosition().x, 0);
    EXPECT_EQ(CameraPosition().z, -10);
    EXPECT_EQ(pages[0]->gameObject()->position().x, 0);
    // The old page must be disposed before the new one is initialised, and each just once.
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].rfind("dispose ", 0), 0u);
    EXPECT_EQ(journal[1], std::string("init ") + c.name);
  }
}

TEST_F(GameControlTest, OtherEntriesOfThePageChange) {
  StartGame();
  // Going back to "high" from the menu starts no slide, so the level selection right after it is
  // not ignored.
  control->BackChangePage("high", nullptr);
  EXPECT_FALSE(control->IsSliding());
  control->LevelSelectHandle(5);
  EXPECT_EQ(GameControl::GAME_STATE, GameControl::MAIN_INDEX);
  // The slide has to finish first, or the change back to the menu would be dropped.
  RunFor(0.6);
  control->BackChangePage("menu", nullptr);
  EXPECT_EQ(GameControl::GAME_STATE, GameControl::MENU_INDEX);
  EXPECT_EQ(GameControl::GAME_BEFORE_STATE, GameControl::MAIN_INDEX);
  RunFor(0.6);
  EXPECT_EQ(LivePages().size(), 1u);
}

TEST_F(GameControlTest, FocusLossAndQuitPostAPendingScoreOnly) {
  StartGame();
  struct Case {
    const char* what;
    bool gem_change;
    bool pending;
    bool quit;
    bool focus;
    bool posted;
  } cases[] = {
      {"focus regained", true, true, false, true, false},
      {"focus lost, nothing pending", false, false, false, false, false},
      {"focus lost, gems changed", true, false, false, false, true},
      {"focus lost, score pending", false, true, false, false, true},
      {"quit, score pending", false, true, true, false, true},
      {"quit, nothing pending", false, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both marks are static and outlive a case, so each case sets them afresh; the one-element
    // assign also makes index 0 valid for the check below.
    GameConfig::GemChange = c.gem_change;
    GameData::CanSubmitToServer.assign(1, c.pending);
    if (c.quit) {
      control->OnApplicationQuit();
    } else {
      control->OnApplicationFocus(c.focus);
    }
    // The post clears both marks.
    const bool cleared = !GameConfig::GemChange && !GameData::CanSubmitToServer[0];
    // Cleared marks prove a post only if one was set before. With nothing pending, cleared is true
    // but the second part is false, so the result is false; on regained focus the marks stay set
    // and cleared itself is false.
    EXPECT_EQ(cleared && (c.gem_change || c.pending), c.posted);
  }
}

}  // namespace
}  // namespace rw::test

namespace rw::test {
namespace {

class OnlineCheckTest : public PagesTest {
 protected:
  // The form's "synctype" of the first request the service got.
  std::string FirstSyncType() {
    // The route and preferences are set before the controller is made, so its first request
    // already goes to the local server.
    server.Route("/", [](const RecordedRequest&) { return TestReply{200, "{}"}; });
    prefs->SetString("SyncServerHost", rw::test::LoopbackBaseUrl());
    prefs->SetString("ProxyPort", std::to_string(server.port()));
    MakeController();
    RunFor(0.25);
    EXPECT_EQ(server.requests().size(), 0u);  // not before 0.3 s
    // The request travels over a real socket, so frames run until it arrives instead of for a
    // fixed time.
    EXPECT_TRUE(RunUntil([&] { return !server.requests().empty(); }));
    const RecordedRequest first = server.requests().at(0);
    for (const auto& [key, value] : first.form)
      if (key == "synctype") return value;
    // If the form has no such field, the type is looked for in the raw body; failing that, the
    // whole body is returned so that the failed comparison prints it.
    for (const char* type : {"updatedata", "branddata"})
      if (first.body.find(type) != std::string::npos) return type;
    return first.body;
  }
};

TEST_F(OnlineCheckTest, AFirstStartSendsTheFirstContactRequest) {
  EXPECT_EQ(FirstSyncType(), "updatedata");
}

TEST_F(OnlineCheckTest, OnceActivatedTheConfigurationIsRequested) {
  // This must come before FirstSyncType(), which makes the controller; the preference alone turns
  // the first request from "updatedata" into "branddata".
  prefs->SetInt("activate", 1);
  EXPECT_EQ(FirstSyncType(), "branddata");
}

}  // namespace
}  // namespace rw::test
