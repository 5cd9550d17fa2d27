/*
 * Holds the set-up, clean-up and button actions that the page kinds share. BeginOnInit stores the
 * controller and Dispose clears it; between the two, the music, sound and click calls reach its
 * players, and outside that span they do nothing. Feedback and Facebook go through the bridge,
 * which needs no controller.
 */
#include "pages/page_interface.h"

#include "bridge/platform_bridge.h"
#include "data/game_config.h"
#include "data/game_data.h"
#include "engine/static_defaults.h"
#include "pages/game_control.h"
#include "sound/sound_base.h"

int PageInterface::PopRateTime = 10000;
int PageInterface::PopTuiTime = 10000;

const rw::StaticDefaults kPageStartValues(PageInterface::PopRateTime, PageInterface::PopTuiTime);

void PageInterface::ResetStatics() {
  kPageStartValues.Restore();
}

void PageInterface::OnInit(GameControl* game, int index) {
  Control = game;
  PAGE_INDEX = index;
}

bool PageInterface::BeginOnInit(GameControl* game, int index, const char* page_name) {
  // The flag is set before the kind's own set-up runs, so a repeated call leaves name, controller
  // and index as they were.
  if (init) return false;
  init = true;
  PageName = page_name;
  PageInterface::OnInit(game, index);
  return true;
}

void PageInterface::Dispose() {
  Control = nullptr;
  AdapteInterface::Dispose();
}

void PageInterface::MusicSelectHandle() {
  if (Control && Control->Music) Control->Music->SetHeard(GameData::music);
}

void PageInterface::SoundSelectHandle() {
  if (Control && Control->Sound) Control->Sound->SetHeard(GameData::sound);
}

void PageInterface::PlayClick() {
  if (Control && Control->Sound) Control->Sound->PlaySound(GameConfig::BubbleClip, 1, 0);
}

void PageInterface::FeedBackHandle() {
  PlayClick();
  OnBridge([](auto& b) { b.ShowFeedBack(); }, WrongBridge::kSkipped);
}

void PageInterface::FaceBookHandle() {
  PlayClick();
  OnBridge([](auto& b) { b.ShowFaceBook(); }, WrongBridge::kSkipped);
}
