#include "pages/turn_phone.h"

#include <algorithm>

#include "engine/engine.h"
#include "pages/game_control.h"
#include "pages/game_scene.h"
#include "pages/main_page.h"
#include "stage/game_button.h"
#include "stage/screen_adaptation.h"

namespace {

// Over every window and prompt.
constexpr int kOrder = 100;

}  // namespace

void TurnPhone::LateUpdate() {
  rw::Engine& engine = gameObject()->engine();
  const bool portrait = ScreenAdaptation::Portrait(engine);
  if (portrait && !shown()) Show();
  if (!portrait && shown()) Hide();
  if (!portrait) return;
  // A run waits in its pause window (also one that began meanwhile).
  GameControl* control = SceneController(engine);
  if (auto* play = control ? dynamic_cast<MainPage*>(control->CurrentPage()) : nullptr)
    play->PauseForLeaving();
}

void TurnPhone::Show() {
  rw::Engine& engine = gameObject()->engine();
  const rw::ScreenSize screen = engine.screen();
  // The upright screen in world units: the stage's width across it.
  const float tall = 8.0f * static_cast<float>(screen.height) / static_cast<float>(screen.width);
  rw::GameObject* overlay = engine.CreateObject("TurnPhone", gameObject());
  overlay->SetLocalPosition({0, 0, 10});
  rw::SpriteRenderer& back = overlay->AddRenderer();
  back.color = {0.07f, 0.09f, 0.12f, 1};
  back.sorting_layer = "Popup";
  back.sorting_order = kOrder;
  back.size = {8.2f, tall + 0.2f};
  // Every touch lands here, on top of any button.
  overlay->AddCollider3D({{8.2f, tall + 0.2f}, {}});
  overlay->AddBehaviour<GameButton>()->Anim_type = 2;
  rw::GameObject* picture = engine.CreateObject("TurnPhonePicture", overlay);
  rw::SpriteRenderer& r = picture->AddRenderer();
  r.texture = engine.textures().Find("turn_phone");
  r.sorting_layer = "Popup";
  r.sorting_order = kOrder + 1;
  // As large as the screen allows: nine tenths of its width.
  const float w = std::min(7.2f, tall * 0.9f * 320 / 300);
  r.size = {w, w * 300 / 320};
  overlay_ = overlay->ref();
}

void TurnPhone::Hide() {
  rw::Engine& engine = gameObject()->engine();
  if (rw::GameObject* o = engine.Resolve(overlay_)) engine.Destroy(o);
  overlay_ = {};
}
