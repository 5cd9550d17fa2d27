#include "pages/page_interface.h"

#include "bridge/android_interface.h"
#include "bridge/iphone_interface.h"
#include "data/game_config.h"
#include "data/game_data.h"
#include "engine/static_defaults.h"
#include "pages/game_control.h"
#include "sound/sound_base.h"

int PageInterface::PopRateTime = 10000;
int PageInterface::PopTuiTime = 10000;

const rw::StaticDefaults kStartValues(PageInterface::PopRateTime, PageInterface::PopTuiTime);

void PageInterface::ResetStatics() {
  kStartValues.Restore();
}

void PageInterface::OnInit(GameControl* game, int index) {
  Control = game;
  PAGE_INDEX = index;
}

void PageInterface::Dispose() {
  Control = nullptr;
  AdapteInterface::Dispose();
}

void PageInterface::MusicSelectHandle() {
  if (!Control || !Control->Music) return;
  if (GameData::music) {
    Control->Music->UnMute();
  } else {
    Control->Music->Mute();
  }
}

void PageInterface::SoundSelectHandle() {
  if (!Control || !Control->Sound) return;
  if (GameData::sound) {
    Control->Sound->UnMute();
  } else {
    Control->Sound->Mute();
  }
}

void PageInterface::PlayClick() {
  if (Control && Control->Sound) Control->Sound->PlaySound(GameConfig::BubbleClip, 1, 0);
}

void PageInterface::FeedBackHandle() {
  PlayClick();
  if (GameData::Platform == GameConfig::ANDROID) {
    if (auto* bridge = dynamic_cast<AndroidInterface*>(GameData::GameInterface))
      bridge->ShowFeedBack();
  } else if (GameData::Platform == GameConfig::IPHONE) {
    if (auto* bridge = dynamic_cast<IphoneInterface*>(GameData::GameInterface))
      bridge->ShowFeedBack();
  }
}

void PageInterface::FaceBookHandle() {
  PlayClick();
  if (GameData::Platform == GameConfig::ANDROID) {
    if (auto* bridge = dynamic_cast<AndroidInterface*>(GameData::GameInterface))
      bridge->ShowFaceBook();
  } else if (GameData::Platform == GameConfig::IPHONE) {
    if (auto* bridge = dynamic_cast<IphoneInterface*>(GameData::GameInterface))
      bridge->ShowFaceBook();
  }
}
