#include "pages/game_scene.h"

#include "art/textures.h"
#include "bridge/bridge_templates.h"
#include "bridge/flow_ads.h"
#include "bridge/host_commands.h"
#include "data/game_config.h"
#include "data/game_data.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "pages/deferred_asset.h"
#include "pages/game_control.h"
#include "pages/host_windows.h"
#include "pages/main_page.h"
#include "pages/page_interface.h"
#include "pages/page_kinds.h"
#include "pages/pausewin.h"
#include "pages/play_templates.h"
#include "pages/run_report.h"
#include "pages/scene_assets.h"
#include "pages/turn_phone.h"
#include "pages/window_templates.h"
#include "pages/windows_base.h"
#include "platform/app.h"
#include "platform/assets.h"
#include "platform/density.h"
#include "platform/fatal.h"
#include "platform/host.h"
#include "score/digit_templates.h"
#include "sound/sound_base.h"
#include "stage/coordinate_system.h"
#include "stage/game_button.h"
#include "stage/interval_timer.h"
#include "stage/screen_adaptation.h"

namespace {

constexpr const char* kControllerName = "GameControl";

void ResetGameStatics() {
  GameControl::ResetStatics();
  PageInterface::ResetStatics();
  WindowsBase::ResetStatics();
  IntervalTimer::ResetStatics();
  CoordinateSystem::ResetStatics();
  ScreenAdaptation::ResetStatics();
  RunReport::ResetStatics();
  MainPage::Replay.reset();
  MainPage::Watching = false;
}

void RegisterTemplates(rw::Engine& engine) {
  RegisterBridgeTemplates(engine.templates());
  RegisterDigitTemplates(engine);
  RegisterWindowTemplates(engine);
  RegisterPlayTemplates(engine);
}

ScreenAdaptation* MakeCamera(rw::Engine& engine) {
  rw::GameObject* camera = engine.CreateObject("Main Camera");
  camera->AddCamera();
  camera->SetPosition({0, 0, -10});
  engine.SetMainCamera(camera);
  ScreenAdaptation* adapter = camera->AddBehaviour<ScreenAdaptation>();
  camera->AddBehaviour<TurnPhone>();  // after the adapter: its late step sees the new fit
  return adapter;
}

// The banner from assets/banner.json: the root carries FlowAds, "Image"
// shows the icon and takes the presses.
FlowAds* MakeBanner(rw::Engine& engine) {
  const rw::AssetNode node = rw::LoadAsset("banner.json");
  RequireChild(node, "Image");
  rw::GameObject* object = BuildSceneNode(engine, node, nullptr);
  auto* banner = object->AddBehaviour<FlowAds>();
  banner->Image = object->FindDescendant("Image");
  banner->ImageButton = ButtonNamed(object, "Image");
  if (!banner->ImageButton) node.Fail("the banner's \"Image\" needs a \"button\"");
  return banner;
}

// The windows the host has the game draw, under the camera so that they
// stay on screen while pages slide.
void MakeHostWindows(rw::Engine& engine, ScreenAdaptation* camera) {
  auto layout = DeferredAsset::Read("windows/host_windows.json", [&engine](const rw::AssetNode& l) {
    HostWindows::Check(engine, l);
  });
  rw::GameObject* object = engine.CreateObject(kHostWindowsTarget, camera->gameObject());
  object->SetLocalPosition({0, 0, 10});  // at the stage's plane, in front of the camera
  object->AddBehaviour<HostWindows>()->Load(std::move(layout));
}

}  // namespace

void BuildGameScene(rw::Engine& engine, const rw::AppOptions& options) {
  (void)options;
  ResetGameStatics();
  // Before anything is drawn: the sharp variants are painted from the
  // art's own recipes when first drawn, so the site ships no extra files.
  if (const std::size_t painted = art::UseDenseTextures(engine.textures(), rw::TextureDensity()))
    rw::LogInfo("textures", std::to_string(painted) + " images painted at density " +
                                std::to_string(rw::TextureDensity()));
  ScreenAdaptation* camera = nullptr;
  FlowAds* banner = nullptr;
  try {
    RegisterTemplates(engine);
    camera = MakeCamera(engine);
    banner = MakeBanner(engine);
    MakeHostWindows(engine, camera);
  } catch (const rw::AssetError& e) {
    rw::Fatal(rw::kExitUsage, e.what());
  }

  rw::GameObject* sound_object = engine.CreateObject("Sound");
  auto* sound = sound_object->AddBehaviour<SoundManage>();
  UseGameClips(*sound);
  rw::GameObject* music_object = engine.CreateObject("Music");
  auto* music = music_object->AddBehaviour<MusicManage>();
  UseGameMusic(*music);
  // The loop starts with the scene and plays for the whole run; the pages'
  // music flag mutes and unmutes it.
  music->Resume();

  rw::GameObject* control_object = engine.CreateObject(kControllerName);
  auto* control = control_object->AddBehaviour<GameControl>();
  control->Sound = sound;
  control->Music = music;
  control->CameraObject = camera;
  control->FlowAdsObject = banner;
  banner->Control = control;

  // The back key (Esc) presses the pause button while a run is on, and
  // taps the pause window while it is open, as a finger would.
  engine.SetBackHandler([&engine] {
    GameControl* c = SceneController(engine);
    auto* play = c ? dynamic_cast<MainPage*>(c->CurrentPage()) : nullptr;
    if (!play || !play->human) return;
    GameButton* button = play->Gamepause_Obj;
    if (play->Paused) button = play->Pausewin_Obj ? play->Pausewin_Obj->Black : nullptr;
    if (!button) return;
    button->OnMouseDown();
    button->OnMouseUp();
  });
}

GameControl* SceneController(rw::Engine& engine) {
  rw::GameObject* object = engine.Find(kControllerName);
  return object ? object->GetBehaviour<GameControl>() : nullptr;
}
