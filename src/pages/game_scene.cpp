#include "pages/game_scene.h"

#include "bridge/bridge_templates.h"
#include "data/game_config.h"
#include "data/game_data.h"
#include "pages/game_control.h"
#include "pages/page_interface.h"
#include "pages/page_kinds.h"
#include "pages/window_templates.h"
#include "pages/windows_base.h"
#include "platform/app.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/fatal.h"
#include "score/digit_templates.h"
#include "sound/sound_base.h"
#include "stage/coordinate_system.h"
#include "stage/interval_timer.h"

namespace {

constexpr const char* kControllerName = "GameControl";

void ResetGameStatics() {
  GameControl::ResetStatics();
  PageInterface::ResetStatics();
  WindowsBase::ResetStatics();
  IntervalTimer::ResetStatics();
  CoordinateSystem::ResetStatics();
}

void RegisterTemplates(rw::Engine& engine) {
  RegisterBridgeTemplates(engine.templates());
  RegisterDigitTemplates(engine);
  RegisterWindowTemplates(engine);
}

rw::GameObject* MakeCamera(rw::Engine& engine) {
  rw::GameObject* camera = engine.CreateObject("Main Camera");
  camera->AddCamera();
  camera->SetPosition({0, 0, -10});
  engine.SetMainCamera(camera);
  return camera;
}

}  // namespace

void BuildGameScene(rw::Engine& engine, const rw::AppOptions& options) {
  (void)options;
  ResetGameStatics();
  try {
    RegisterTemplates(engine);
  } catch (const rw::AssetError& e) {
    rw::Fatal(rw::kExitUsage, e.what());
  }
  MakeCamera(engine);

  rw::GameObject* sound_object = engine.CreateObject("Sound");
  auto* sound = sound_object->AddBehaviour<SoundManage>();
  UseGameClips(*sound);
  rw::GameObject* music_object = engine.CreateObject("Music");
  auto* music = music_object->AddBehaviour<MusicManage>();
  UseGameMusic(*music);

  rw::GameObject* control_object = engine.CreateObject(kControllerName);
  auto* control = control_object->AddBehaviour<GameControl>();
  control->Sound = sound;
  control->Music = music;
}

GameControl* SceneController(rw::Engine& engine) {
  rw::GameObject* object = engine.Find(kControllerName);
  return object ? object->GetBehaviour<GameControl>() : nullptr;
}
