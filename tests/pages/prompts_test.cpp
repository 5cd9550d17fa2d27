// The rate and recommended-app prompts on the real preferences and a fixed
// local clock: their rationing and the handling of the answers, pressed
// through the popup's real buttons.

#include <gtest/gtest.h>

#include "data/game_config.h"
#include "data/game_data.h"
#include "data/public_methods.h"
#include "engine/engine.h"
#include "pages/popup.h"
#include "pages/popup_parts.h"
#include "pages/windows_base.h"
#include "stage/game_button.h"
#include "support/pages_fixture.h"

namespace rw::test {
namespace {

class PromptsTest : public PagesTest {
 protected:
  PromptsTest() {
    MakeController();
    RunFor(0.5);
    page = engine.CreateObject("Page")->AddBehaviour<TestPage>();
    page->Control = control;
    RunFrames(1);
    GameData::NetAvailable = 1;
    GameData::tuijian_Rate = 10;
    GameData::RateAppId = "rate-id";
    GameData::tujian_icon = "icon";
    GameData::tujian_appId = "app.one";
  }
  // Presses the popup button reported under name and lets the popup close.
  void Answer(const std::string& name) {
    ASSERT_TRUE(page->PopupObj);
    GameObject* target = nullptr;
    for (GameObject* part : page->PopupObj->parts()) {
      if (auto* c = part->GetBehaviour<wincenterbutton>(); c && c->name() == name)
        target = c->ButtonBG->gameObject();
      if (auto* b = part->GetBehaviour<winButtomButton>(); b && b->name() == name)
        target = b->ButtonBG->gameObject();
    }
    ASSERT_TRUE(target) << name;
    RunFor(0.5);  // scaled in
    const Vec3 px = engine.WorldToScreenPoint(target->position());
    Press(px.x, px.y);
    RunFrames(1);
    Release(px.x, px.y);
    RunFor(0.6);  // scaled out
  }
  TestPage* page = nullptr;
};

TEST_F(PromptsTest, TheRatePromptIsRationed) {
  struct Case {
    const char* what;
    int platform;
    int rate;
    int net;
    int rated;
    bool shown;
  } cases[] = {
      {"android never", GameConfig::ANDROID, 10, 1, 0, false},
      {"rate 0 never", GameConfig::IPHONE, 0, 1, 0, false},
      {"no network", GameConfig::IPHONE, 10, 0, 0, false},
      {"already rated", GameConfig::IPHONE, 10, 1, 1, false},
      {"rate 10 always", GameConfig::IPHONE, 10, 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameData::Platform = c.platform;
    GameData::tuijian_Rate = c.rate;
    GameData::NetAvailable = c.net;
    GameData::Rated = c.rated;
    page->ShowPopUpRate(false);
    EXPECT_EQ(page->PopupObj != nullptr, c.shown);
    // The time is recorded only when the prompt is allowed.
    EXPECT_EQ(prefs->GetInt("LastPopRateTimes").value_or(0) != 0, c.shown);
  }
  // Within 10000 coarse seconds no second prompt, even when asked for outright.
  page->PopUpCloseHandle("close");
  now.hour += 2;
  page->ShowPopUpRate(true);
  EXPECT_FALSE(page->PopupObj);
  now.hour += 1;
  page->ShowPopUpRate(true);
  EXPECT_TRUE(page->PopupObj);
  EXPECT_EQ(WindowsBase::GetWinNum(), 1);
}

TEST_F(PromptsTest, NolikeRemembersTheAnswerAndThanks) {
  GameData::Platform = GameConfig::IPHONE;
  page->ShowPopUpRate(false);
  Answer("nolike");
  EXPECT_EQ(GameData::Rated, 1);
  EXPECT_EQ(prefs->GetInt("Rated").value_or(0), 1);
  ASSERT_TRUE(page->PopupObj);  // the thank-you popup
  Answer("close");
  EXPECT_FALSE(page->PopupObj);
  EXPECT_EQ(WindowsBase::GetWinNum(), 0);
  now.month += 1;
  page->ShowPopUpRate(true);
  EXPECT_FALSE(page->PopupObj);
}

TEST_F(PromptsTest, AViewedAppIsNeverOfferedAgain) {
  page->showTuijianApp(false);
  ASSERT_TRUE(page->PopupObj);
  host.Clear();
  Answer("view");
  EXPECT_FALSE(page->PopupObj);
  ASSERT_EQ(host.recent().size(), 1u);
  EXPECT_EQ(host.recent()[0].first, "OpenGooglePlay");
  EXPECT_EQ(host.recent()[0].second, "app.one");
  EXPECT_EQ(prefs->GetInt("app.one_tui").value_or(0), 1);

  now.month += 1;
  page->showTuijianApp(true);
  EXPECT_FALSE(page->PopupObj);
  // Another app from the service is offered anew.
  GameData::tujian_appId = "app.two";
  page->showTuijianApp(true);
  EXPECT_TRUE(page->PopupObj);
}

TEST_F(PromptsTest, AfterTheClockWentBackAPromptWaitsOnePeriodFromThen) {
  // The coarse clock goes back by eleven months at a year's end, by 23
  // hours from the 31st to the 1st, and by an hour at a daylight-saving
  // change. Each time the prompt waits one period (10000 coarse seconds,
  // about 2.8 hours) from the moment the clock is seen back.
  struct Case {
    const char* what;
    LocalTime shown, back;
  } cases[] = {
      {"the year's end", {2024, 12, 31, 12, 0, 0}, {2025, 1, 1, 12, 0, 0}},
      {"the 31st to the 1st", {2025, 1, 31, 23, 30, 0}, {2025, 2, 1, 0, 10, 0}},
      {"an hour back", {2025, 10, 26, 2, 40, 0}, {2025, 10, 26, 2, 5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prefs->DeleteAll();
    now = c.shown;
    page->showTuijianApp(true);
    ASSERT_TRUE(page->PopupObj);
    page->PopUpCloseHandle("close");
    now = c.back;
    page->showTuijianApp(true);
    EXPECT_FALSE(page->PopupObj) << "minutes after the last one";
    EXPECT_EQ(prefs->GetInt("LastPopTuiTimes"), publicMethods::GetTimes());
    now.hour += 2;
    page->showTuijianApp(true);
    EXPECT_FALSE(page->PopupObj) << "within the period from the step back";
    now.hour += 1;
    page->showTuijianApp(true);
    EXPECT_TRUE(page->PopupObj) << "a period after the step back";
    page->PopUpCloseHandle("close");
  }
}

}  // namespace
}  // namespace rw::test
