/*
 * Runs the idle figure from page start to clean-up. StartIdlePage registers the page for the line
 * pass, binds the buttons, then has StartFigure create the figure and start the "DrawsUpdate"
 * step. Each step collides, moves and perhaps fires the figure, then checks whether it has fallen.
 * A null human is the shared sign that no figure exists, and stepping and drawing both skip on it.
 */
#include "pages/idle_page.h"

#include "bridge/flow_ads.h"
#include "data/game_config.h"
#include "data/game_data.h"
#include "engine/engine.h"
#include "pages/game_control.h"
#include "play/human.h"
#include "play/point.h"
#include "play/vec.h"
#include "sound/sound_base.h"
#include "stage/coordinate_system.h"
#include "stage/game_button.h"
#include "stage/screen_adaptation.h"

IdlePage::IdlePage() {
  OnMessage("DrawsUpdate", [this](const rw::Value&) { DrawsUpdate(); });
}

void IdlePage::StartIdlePage(const Places& places, GameButton* feedback, GameButton* facebook) {
  ScreenAdaptation::Page = this;
  Listen<PageInterface>(feedback, &PageInterface::FeedBackHandle);
  Listen<PageInterface>(facebook, &PageInterface::FaceBookHandle);
  if (gameObject()->engine().RandomRange(0, 10) < 5)
    ShowPopUpRate(false);
  else
    showTuijianApp(false);
  if (Control && Control->FlowAdsObject)
    Control->FlowAdsObject->ShowFlowAds(places.banner_x, places.banner_y);
  StartFigure(places.figure_x, places.figure_y);
}

void IdlePage::HidePromotionButtons(GameButton* feedback, GameButton* facebook) {
  // This writes the shared setting, not a local copy, so it stays 1 after the call.
  if (GameData::IsDebug) GameData::InAdShow = 1;
  if (GameData::InAdShow != 0) return;
  for (GameButton* b : {feedback, facebook})
    if (b) b->gameObject()->SetActive(false);
}

void IdlePage::StartFigure(float offset_x, float offset_y) {
  // A copy: later changes to areas don't reach the figure's hit tests.
  areas_ary = areas;
  rw::GameObject* o = gameObject()->engine().Instantiate(Human_link, gameObject());
  human = o ? o->GetBehaviour<Human>() : nullptr;
  if (human) {
    human->init();
    human->trans(Vec(offset_x, offset_y));
  }
  ScreenAdaptation::CanDraw = true;
  onEnterFrame("DrawsUpdate", nullptr);
}

void IdlePage::DrawsUpdate() {
  if (!human || !ScreenAdaptation::CanDraw) return;
  rw::Engine& engine = gameObject()->engine();
  human->hitTest(nullptr, areas_ary ? &*areas_ary : nullptr);
  human->update();
  // State 0 is a release not yet handled. Setting 1 uses it up, so one release fires one rope
  // instead of one every step.
  if (_MouseState == 0) {
    _MouseState = 1;
    human->FireAtPointer(engine);
    if (Control && Control->Sound) Control->Sound->PlaySound(GameConfig::ShootClip, 1, 0);
  }
  CheckHumanLife();
}

void IdlePage::CheckHumanLife() {
  // Design y grows downwards: a head at exactly 500 stays, one at 501 is removed and the step
  // stops.
  if (!human || !(human->GetHumanPos().y() > 500)) return;
  human->Dispose();
  human = nullptr;
  RemoveEnterFrame();
}

void IdlePage::draw() {
  if (human) human->draw();
}

void IdlePage::LateUpdate() {
  side_scenery_.Extend(gameObject(), ScreenAdaptation::side_width);
  if (human) human->draw2();
}

void IdlePage::Dispose() {
  // Unregistered before the figure goes.
  ScreenAdaptation::Page = nullptr;
  if (human) {
    human->Dispose();
    human = nullptr;
  }
  areas_ary.reset();
  PageInterface::Dispose();
}

void IdlePage::MenuHandle() {
  PlayClick();
  if (Control) Control->BackToPage(GameControl::MENU_INDEX, nullptr);
}

void IdlePage::PlayHandle() {
  PlayClick();
  if (Control) Control->GoToPage(GameControl::MAIN_INDEX, nullptr);
}

void IdlePage::RankHandle() {
  PlayClick();
  GameData::ShowLeaderBoard();
}

void IdlePage::MoreHandle() {
  PlayClick();
  GameData::ShowMoreGame();
}
