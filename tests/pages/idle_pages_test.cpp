// The menu, game-over and high-score pages on their real templates: the
// best score on the high-score page, the game-over page's interstitial ad
// only for "Ad" = 1, a second initialisation that changes nothing, and a
// fallen figure that leaves the page drawing nothing.

#include <gtest/gtest.h>

#include <string>

#include "bridge/android_interface.h"
#include "bridge/bridge_templates.h"
#include "data/game_config.h"
#include "data/game_data.h"
#include "engine/engine.h"
#include "pages/game_control.h"
#include "pages/high_page.h"
#include "pages/menu_page.h"
#include "pages/over_page.h"
#include "pages/play_templates.h"
#include "pages/window_templates.h"
#include "pages/windows_base.h"
#include "play/human.h"
#include "score/game_score_script.h"
#include "stage/coordinate_system.h"
#include "stage/screen_adaptation.h"
#include "support/data_fixture.h"
#include "support/game_textures.h"

namespace rw::test {
namespace {

class IdlePagesTest : public DataTest {
 protected:
  IdlePagesTest() {
    CoordinateSystem::ResetStatics();
    ScreenAdaptation::ResetStatics();
    Human::ResetStatics();
    GameControl::ResetStatics();
    WindowsBase::ResetStatics();
    RegisterBridgeTemplates(engine.templates());
    rw::test::AddGameTextures(engine);
    RegisterWindowTemplates(engine);
    RegisterPlayTemplates(engine);
    GameObject* camera = engine.CreateObject("Main Camera");
    camera->AddCamera();
    camera->SetPosition({0, 0, -10});
    engine.SetMainCamera(camera);
    // An Android bridge on the recording host, so ads show up as commands.
    GameData::Platform = GameConfig::ANDROID;
    auto* bridge = engine.Instantiate("AndInterface")->GetBehaviour<AndroidInterface>();
    bridge->init();
    GameData::GameInterface = bridge;
  }
  ~IdlePagesTest() override { ScreenAdaptation::ResetStatics(); }

  template <class Page>
  Page* Make(const char* name) {
    GameData::InitAry();
    GameData::InitGameData();
    Page* page = engine.Instantiate(name)->template GetBehaviour<Page>();
    RunFrames(1);  // the page's start step
    return page;
  }

  int Sent(const std::string& command) const {
    int n = 0;
    for (const HostCommand& c : host.recent()) n += c.first == command;
    return n;
  }
};

TEST_F(IdlePagesTest, HighScorePageShowsTheStoredBest) {
  GameData::SaveIntPrefs("HIGHSCORES_0", 4321);
  auto* page = Make<HighPage>("HighPage");
  page->OnInit(nullptr, GameControl::HIGH_INDEX, nullptr);
  ASSERT_NE(page->HighNum, nullptr);
  EXPECT_EQ(page->HighNum->crrrentScore, 4321);
  EXPECT_EQ(page->PageName, "HighPage");
}

TEST_F(IdlePagesTest, GameOverPageAsksForAnInterstitialOnlyForAdOne) {
  struct Case {
    const char* what;
    TableRef para;
    int ads;
  } cases[] = {
      {"no table", nullptr, 0},
      {"empty table", ParamTable::Make(), 0},
      {"Ad 1", ParamTable::Make({{"Ad", 1}}), 1},
      {"Ad 2", ParamTable::Make({{"Ad", 2}}), 0},
      {"Ad as text", ParamTable::Make({{"Ad", std::string("1")}}), 0},
  };
  for (const Case& c : cases) {
    host.Clear();
    auto* page = Make<OverPage>("OverPage");
    page->OnInit(nullptr, GameControl::OVER_INDEX, c.para);
    EXPECT_EQ(Sent("Interstitial"), c.ads) << c.what;
    page->Dispose();
    RunFrames(1);
  }
}

TEST_F(IdlePagesTest, AButtonPressedWhileThePageSlidesInStillWorksOnceItIsShown) {
  // The game-over page slides in for half a second before it is initialised;
  // a once-click button released meanwhile switches itself off, and nothing
  // listens to it yet.
  auto* page = Make<OverPage>("OverPage");
  GameButton* play = page ? page->Play : nullptr;
  ASSERT_TRUE(play && play->onceClick && play->gameObject()->collider3d());
  const rw::BoxCollider3D& collider = *play->gameObject()->collider3d();
  play->OnMouseDown();
  play->OnMouseUp();
  ASSERT_FALSE(collider.enabled);
  page->OnInit(nullptr, GameControl::OVER_INDEX, nullptr);
  EXPECT_TRUE(collider.enabled) << "the page's buttons take presses once it is shown";
}

TEST_F(IdlePagesTest, SecondInitChangesNothingAndAFallenFigureDrawsNothing) {
  auto* page = Make<MenuPage>("MenuPage");
  page->OnInit(nullptr, GameControl::MENU_INDEX, nullptr);
  Human* figure = page->human;
  ASSERT_NE(figure, nullptr);
  const std::size_t objects = engine.object_count();
  page->OnInit(nullptr, GameControl::MENU_INDEX, nullptr);
  EXPECT_EQ(page->human, figure);
  EXPECT_EQ(engine.object_count(), objects);
  EXPECT_TRUE(ScreenAdaptation::CanDraw);
  // Left alone, the figure falls out of the bottom and is taken down.
  RunFor(6);
  EXPECT_EQ(page->human, nullptr);
  EXPECT_FALSE(ScreenAdaptation::CanDraw);
  EXPECT_FALSE(page->isRunning());
  EXPECT_EQ(ScreenAdaptation::Page.get(), page);  // the page stays registered
  page->Dispose();
  EXPECT_EQ(ScreenAdaptation::Page.get(), nullptr);
}

TEST_F(IdlePagesTest, PromotionButtonsAreHiddenUnlessPromotionIsOn) {
  for (int in_ad_show : {0, 1}) {
    GameData::InitAry();
    GameData::InAdShow = in_ad_show;
    GameObject* menu_object = engine.Instantiate("MenuPage");
    GameObject* over_object = engine.Instantiate("OverPage");
    ASSERT_TRUE(menu_object && over_object);
    auto* menu = menu_object->GetBehaviour<MenuPage>();
    auto* over = over_object->GetBehaviour<OverPage>();
    ASSERT_TRUE(menu && over);
    RunFrames(1);
    for (GameButton* b :
         {menu->FeedBackBtn, menu->FaceBookBtn, over->FeedBackBtn, over->FaceBookBtn})
      EXPECT_EQ(b->gameObject()->activeSelf(), in_ad_show != 0) << "InAdShow " << in_ad_show;
    engine.Destroy(menu_object);
    engine.Destroy(over_object);
    RunFrames(1);
  }
}

}  // namespace
}  // namespace rw::test
