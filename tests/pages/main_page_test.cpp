// The play page's rules, on the real page template with its real segments,
// figure and score display: the camera follows the head and otherwise
// creeps, the score is the camera's travel, segments come and go at the
// right moments in their fixed order, and the end of a run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bridge/android_interface.h"
#include "bridge/bridge_templates.h"
#include "data/game_data.h"
#include "engine/engine.h"
#include "pages/game_control.h"
#include "pages/main_page.h"
#include "pages/play_templates.h"
#include "pages/window_templates.h"
#include "pages/windows_base.h"
#include "play/field.h"
#include "play/human.h"
#include "score/game_score.h"
#include "score/game_score_script.h"
#include "stage/coordinate_system.h"
#include "stage/screen_adaptation.h"
#include "support/data_fixture.h"
#include "support/game_textures.h"

namespace rw::test {
namespace {

class MainPageTest : public DataTest {
 protected:
  MainPageTest() {
    CoordinateSystem::ResetStatics();
    ScreenAdaptation::ResetStatics();
    Human::ResetStatics();
    GameControl::ResetStatics();
    WindowsBase::ResetStatics();
    rw::test::AddGameTextures(engine);
    RegisterBridgeTemplates(engine.templates());
    RegisterWindowTemplates(engine);
    RegisterPlayTemplates(engine);
    camera = engine.CreateObject("Main Camera");
    camera->AddCamera();
    camera->SetPosition({0, 0, -10});
    engine.SetMainCamera(camera);
    // The bridge object, made as the game's start-up makes it.
    GameData::InitAry();
    GameControl::StartProcessOnce(engine, nullptr, "AndInterface", "IpInterface");
  }
  ~MainPageTest() override {
    ScreenAdaptation::ResetStatics();
    Human::ResetStatics();
  }

  // The page instantiated and initialised as the controller does, with a
  // stored best score (none when 0).
  void StartRun(int stored_best = 0) {
    if (stored_best > 0) GameData::SaveIntPrefs("HIGHSCORES_0", stored_best);
    GameData::InitAry();
    GameData::InitGameData();
    GameObject* o = engine.Instantiate("MainPage");
    ASSERT_NE(o, nullptr);
    page = o->GetBehaviour<MainPage>();
    ASSERT_NE(page, nullptr);
    page->OnInit(nullptr, GameControl::MAIN_INDEX, nullptr);
    ASSERT_NE(page->human, nullptr);
  }

  float CameraX() const { return camera->position().x; }
  float CentreX() const { return CoordinateSystem::WorldXToFlashX(CameraX() * 100); }

  // Puts the head at design (x, y) without giving the figure any speed.
  void PutHead(float x, float y) {
    const Point head = page->human->GetHumanPos();
    page->human->trans(Vec(x - head.x(), y - head.y()));
  }

  // One game step with the screen centre brought to design x centre_x: the
  // camera is set 0.015 world units short and the head held 100 behind, so
  // the step's creep lands it there.
  void StepWithCentreAt(float centre_x) {
    camera->SetPosition({(centre_x - 400) / 100 - 0.015f, 0, -10});
    PutHead(centre_x - 100, 200);
    page->DrawsUpdate();
  }

  std::vector<float> FieldXs() const {
    std::vector<float> xs;
    for (Field* f : page->Fields_InAry) xs.push_back(f->x());
    return xs;
  }

  GameObject* camera = nullptr;
  MainPage* page = nullptr;
};

TEST_F(MainPageTest, CameraFollowsTheHeadAheadOfTheCentreAndOtherwiseCreeps) {
  StartRun();
  int last_score = 0;
  for (int step = 0; step < 40; ++step) {
    // Every tenth step the head jumps well ahead of the screen centre.
    if (step % 10 == 5) PutHead(CentreX() + 150, 200);
    const float before = CameraX();
    page->DrawsUpdate();
    ASSERT_NE(page->human, nullptr) << "step " << step;
    const float head_world = std::max((page->human->GetHumanPos().x() - 400) / 100, 0.0f);
    const float expected = head_world - before > 0 ? head_world : before + 0.015f;
    EXPECT_FLOAT_EQ(CameraX(), expected) << "step " << step;
    EXPECT_GE(CameraX(), before);
    const int score = page->GameScore_Obj->Num->crrrentScore;
    EXPECT_EQ(score, static_cast<int>(CentreX() - 400)) << "step " << step;
    EXPECT_GE(score, last_score) << "the score went down at step " << step;
    last_score = score;
  }
  EXPECT_GT(last_score, 300);  // four jumps of about 150
}

TEST_F(MainPageTest, SegmentsAreAddedAndRemovedAsTheCentrePassesThem) {
  StartRun();
  ASSERT_EQ(FieldXs(), (std::vector<float>{400}));
  // The first step creeps to 401.5, past the first segment's centre.
  page->DrawsUpdate();
  EXPECT_EQ(FieldXs(), (std::vector<float>{400, 1200}));
  struct Case {
    float centre_x;
    std::vector<float> fields;
  } cases[] = {
      {1199, {400, 1200}},         // not yet at the second centre
      {1200, {400, 1200, 2000}},   // reaches it: the third is laid
      {1300, {400, 1200, 2000}},   // 900 past the first: still kept
      {1301, {1200, 2000}},        // more than 900 past: removed
      {2000, {1200, 2000, 2800}},  // three in play again
      {2101, {2000, 2800}},
  };
  for (const Case& c : cases) {
    StepWithCentreAt(c.centre_x);
    EXPECT_EQ(FieldXs(), c.fields) << "centre " << c.centre_x;
    // The page tests exactly the areas of the segments in play.
    std::size_t area_count = 0;
    for (Field* f : page->Fields_InAry) area_count += f->areas.size();
    EXPECT_EQ(page->areas.size(), area_count) << "centre " << c.centre_x;
  }
}

TEST_F(MainPageTest, OnAWideScreenTheScenerySpansItAndTheRopesMeetTheSameAreas) {
  struct Case {
    int width, height;
    float side;  // design units of world beside the stage, each side
  } cases[] = {{800, 480, 0}, {1920, 1080, 26.666f}, {2532, 1170, 119.38f}, {2560, 1080, 168.89f}};
  ScreenAdaptation* adapter = camera->AddBehaviour<ScreenAdaptation>();
  for (const Case& c : cases) {
    engine.SetScreen({c.width, c.height});
    adapter->init();
    camera->SetPosition({0, 0, -10});
    ASSERT_NEAR(ScreenAdaptation::side_width, c.side, 0.01f) << c.width;
    StartRun();
    page->DrawsUpdate();
    for (float centre = 402; centre < 6000; centre += 37) {
      StepWithCentreAt(centre);
      const std::string at = std::to_string(c.width) + " wide, centre " + std::to_string(centre);
      // What the screen shows, [left, right], is covered by segments (in
      // play or on their way out) and, at the start, the sky behind them.
      std::vector<std::pair<float, float>> spans;
      for (Field* f : page->Fields_InAry) spans.emplace_back(f->x() - 400, f->x() + 400);
      for (Field* f : page->leaving_) spans.emplace_back(f->x() - 400, f->x() + 400);
      if (page->gameObject()->FindChild("sky_behind")) spans.emplace_back(-400, 0);
      std::sort(spans.begin(), spans.end());
      float reached = centre - 400 - c.side;
      for (const auto& [from, to] : spans)
        if (from <= reached + 0.5f) reached = std::max(reached, to);
      ASSERT_GE(reached, centre + 400 + c.side) << at << ": a gap in the scenery";
      // The areas the ropes meet: those of the segments the stage's own rule
      // has in play, and beyond them only segments starting past the
      // stage's right edge, farther ahead than a rope flies.
      const float designed_next = 400 + 800 * (std::floor((centre - 400) / 800) + 1);
      std::size_t designed_areas = 0;
      for (Field* f : page->Fields_InAry) {
        if (f->x() <= designed_next) {
          designed_areas += f->areas.size();
        } else {
          EXPECT_GE(f->x() - 400, centre + 400) << at << ": a segment ahead within reach";
        }
      }
      for (Field* f : page->leaving_)
        for (const ObjectRef& a : f->areas)
          EXPECT_EQ(std::count(page->areas.begin(), page->areas.end(), a), 0) << at;
      EXPECT_GE(page->areas.size(), designed_areas) << at;
    }
    page->Dispose();
    RunFrames(1);
    ScreenAdaptation::ResetStatics();
  }
}

TEST_F(MainPageTest, SegmentsFollowTheTemplateCycleAndStartOverAtTheTwentyFifth) {
  StartRun();
  ASSERT_EQ(page->fields.size(), 24u);
  std::vector<std::string> names{page->Fields_InAry[0]->gameObject()->name()};
  page->DrawsUpdate();
  for (int k = 1; k <= 25; ++k) {
    names.push_back(page->Fields_InAry.back()->gameObject()->name());
    EXPECT_FLOAT_EQ(page->Fields_InAry.back()->x(), 400.0f + 800.0f * static_cast<float>(k));
    StepWithCentreAt(400.0f + 800.0f * static_cast<float>(k));
  }
  for (int k = 0; k < 26; ++k)
    EXPECT_EQ(names[static_cast<std::size_t>(k)], page->fields[static_cast<std::size_t>(k % 24)])
        << "segment " << k;
  EXPECT_EQ(names[24], names[0]);
}

TEST_F(MainPageTest, AdIsAskedForOnlyAfterTheSixthTemplateAndFourTimesInTen) {
  StartRun();
  struct Case {
    int field_index;
    int min_ads, max_ads;  // of 1000 run ends
  } cases[] = {{0, 0, 0}, {5, 0, 0}, {6, 340, 460}, {23, 340, 460}};
  for (const Case& c : cases) {
    page->field_index = c.field_index;
    int ads = 0;
    for (int i = 0; i < 1000; ++i) {
      const TableRef para = page->GameOverPara();
      ASSERT_NE(para, nullptr);
      if (para->Contains("Ad")) {
        EXPECT_EQ(para->Get("Ad").AsInt(), 1);
        ++ads;
      }
    }
    EXPECT_GE(ads, c.min_ads) << "index " << c.field_index;
    EXPECT_LE(ads, c.max_ads) << "index " << c.field_index;
  }
}

TEST_F(MainPageTest, RunEndsWhenTheHeadFallsOrDropsBehind) {
  struct Case {
    const char* what;
    float head_x_from_centre, head_y;
    bool ends;
  } cases[] = {
      {"on screen", -100, 300, false},
      {"just above the fall line", 0, 640, false},
      {"below design y 650, ahead of the centre", 200, 700, true},
      {"499 behind", -499, 200, false},
      {"more than 500 behind", -520, 200, true},
  };
  for (const Case& c : cases) {
    prefs->DeleteAll();
    StartRun();
    host.Clear();
    page->DrawsUpdate();  // first step: the camera creeps to 401.5
    const int score_before = page->GameScore_Obj->Num->crrrentScore;
    PutHead(CentreX() + c.head_x_from_centre, c.head_y);
    // The step moves the figure a little; CheckHumanLife judges the head
    // where the step left it, so the cases keep clear of the limits.
    page->CheckHumanLife(CentreX(), page->human->GetHumanPos());
    EXPECT_EQ(page->human == nullptr, c.ends) << c.what;
    if (c.ends) {
      EXPECT_FALSE(ScreenAdaptation::CanDraw) << c.what;
      EXPECT_FALSE(page->isRunning()) << c.what;
      EXPECT_EQ(page->GameScore_Obj, nullptr) << c.what;
      EXPECT_EQ(page->Gamepause_Obj, nullptr) << c.what;
      EXPECT_EQ(page->Fields_InAry.size(), 1u) << c.what;
      EXPECT_EQ(GameData::getHighScore(GameData::scoreMode_Index), score_before) << c.what;
      // The new best goes to the host's leaderboard.
      std::vector<std::string> submitted;
      for (const HostCommand& command : host.recent())
        if (command.first == AndroidInterface::kSubmitScoreCommand)
          submitted.push_back(command.second);
      EXPECT_EQ(submitted, std::vector<std::string>{std::to_string(score_before)}) << c.what;
      // The step does nothing more once the figure is gone.
      page->DrawsUpdate();
    }
    page->Dispose();
    RunFrames(1);
    ScreenAdaptation::ResetStatics();
  }
}

TEST_F(MainPageTest, PauseStopsTheStepAndASecondPressChangesNothing) {
  StartRun();
  page->DrawsUpdate();
  page->PuasedHandle();
  ASSERT_TRUE(page->Paused);
  const auto* first = page->Pausewin_Obj;
  page->PuasedHandle();
  EXPECT_EQ(page->Pausewin_Obj, first);
  const float camera_before = CameraX();
  const Point head_before = page->human->GetHumanPos();
  for (int i = 0; i < 5; ++i) page->DrawsUpdate();
  EXPECT_EQ(CameraX(), camera_before);
  EXPECT_EQ(page->human->GetHumanPos().x(), head_before.x());
  EXPECT_EQ(page->human->GetHumanPos().y(), head_before.y());
  page->PauseWinCloseHandle("");
  EXPECT_FALSE(page->Paused);
  EXPECT_EQ(page->Pausewin_Obj, nullptr);
  page->DrawsUpdate();
  EXPECT_GT(CameraX(), camera_before);
}

}  // namespace
}  // namespace rw::test
