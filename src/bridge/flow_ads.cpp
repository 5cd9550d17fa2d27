/*
 * Loads one advert icon and shows it as a pressable image until it has been pressed. ShowFlowAds
 * starts the load through Init if none has begun; loadCompletedHandle then puts the texture on the
 * image and sets loadAds, the flag that the show, hide and IsShown code relies on. A press opens
 * the store page and is remembered.
 */
#include "bridge/flow_ads.h"

#include "bridge/android_interface.h"
#include "bridge/iphone_interface.h"
#include "data/game_config.h"
#include "data/game_data.h"
#include "data/uhttp.h"
#include "engine/engine.h"
#include "stage/events.h"
#include "stage/game_button.h"

void FlowAds::Start() {
  if (Image) Image->SetActive(false);
}

bool FlowAds::CanShow() {
  return !GameData::flowtujian_icon.empty() && !GameData::flowtui_appleId.empty() &&
         GameData::ReadIntPrefs(GameData::flowtui_appleId + "_flowtui", 0) != 1 &&
         GameData::NetAvailable != 0;
}

void FlowAds::Init() {
  if (!CanShow()) return;
  Http = UHttp::LoadIcon(gameObject(), UHttp_link, GameData::flowtujian_icon,
                         EventHandlerFunction(this, &FlowAds::loadCompletedHandle),
                         EventHandlerFunction(this, &FlowAds::loadErrorHandle));
}

void FlowAds::loadCompletedHandle() {
  if (Image) {
    if (rw::SpriteRenderer* r = Image->renderer()) {
      r->sorting_layer = "UI";
      r->texture = Http ? Http->texture : 0;
      r->color = {1, 1, 1, 1};
    }
  }
  init(rw::ParamTable::Make({{"Type", 3}, {"ScaleBig", 0.08f}, {"ScaleSmall", 0.12f}}));
  loadAds = true;
}

void FlowAds::ShowFlowAds(float xx, float yy) {
  if (loadAds) {
    if (GameData::NetAvailable == 0) return;
    if (Image) Image->SetActive(true);
    SetFlashPostion(xx, yy);
    if (ImageButton) {
      // Never two listeners, even for a show without a hide in between.
      const EventHandlerFunction press(this, &FlowAds::PressFlowAdsHandle);
      ImageButton->removeEventListener(Event::EVENT_MOUSE_UP, press);
      ImageButton->addEventListener(Event::EVENT_MOUSE_UP, press);
    }
    return;
  }
  // Once Http is set no second load is started here. This call shows nothing itself; the image
  // appears on a later call, after loading has completed.
  if (!Http) Init();
}

void FlowAds::HideFlowAds() {
  if (!loadAds) return;
  if (Image) Image->SetActive(false);
  if (ImageButton)
    ImageButton->removeEventListener(Event::EVENT_MOUSE_UP,
                                     EventHandlerFunction(this, &FlowAds::PressFlowAdsHandle));
}

void FlowAds::PressFlowAdsHandle() {
  if (GameData::Platform == GameConfig::IPHONE) {
    if (auto* bridge = dynamic_cast<IphoneInterface*>(GameData::GameInterface))
      bridge->OpenAppleAppPage(GameData::flowtui_appleId);
  } else if (auto* bridge = dynamic_cast<AndroidInterface*>(GameData::GameInterface)) {
    bridge->OpenGooglePlay(GameData::flowtui_appleId);
  }
  // Must come before loadAds is cleared: HideFlowAds returns at once when the flag is false, and
  // the image and its listener would stay.
  HideFlowAds();
  loadAds = false;
  GameData::SaveIntPrefs(GameData::flowtui_appleId + "_flowtui", 1);
}

bool FlowAds::IsShown() const {
  return loadAds && Image && Image->activeInHierarchy();
}
