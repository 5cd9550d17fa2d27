/*
 * Turns presses, drags and releases into a change of look and events for listeners. OnMouseDown
 * sets Draging, which OnMouseDrag requires before it reports, and OnMouseUp clears it. After a
 * once-click release the collider is off until Enabled runs, whether called directly, from
 * OnEnable or from the waiting Enable task.
 */
#include "stage/game_button.h"

#include "engine/engine.h"
#include "engine/tween.h"
#include "stage/events.h"

GameButton::GameButton() {
  PressAlpha = 0.95f;
  ButtonWaitTime = 1;
}

void GameButton::SetColliderEnabled(bool on) {
  rw::GameObject* object = gameObject();
  if (rw::Collider2D* c2 = object->collider2d()) {
    c2->enabled = on;
  } else if (rw::BoxCollider3D* c3 = object->collider3d()) {
    c3->enabled = on;
  }
}

void GameButton::OnMouseDown() {
  if (Anim_type == 1) {
    source_y = gameObject()->position().y;
    rw::TweenParams sink;
    sink.y = source_y - 0.06f;
    sink.time = 0.2f;
    rw::MoveTo(gameObject(), sink);
  } else if (Anim_type == 0) {
    alpha(PressAlpha);
  }
  Draging = true;
}

void GameButton::OnMouseDrag() {
  if (!LookDraging || !Draging) return;
  rw::Engine& engine = gameObject()->engine();
  const rw::PointerState& pointer = engine.pointer();
  const rw::Vec3 world = engine.ScreenToWorldPoint({pointer.x, pointer.y, 0});
  dispatchEvent(DEvent::EVENT_MOUSE_DRAG_UP, DEvent(world.x, world.y));
}

void GameButton::OnMouseUp() {
  if (Anim_type == 1) {
    rw::TweenParams back;
    back.y = source_y;
    back.time = 0.2f;
    rw::MoveTo(gameObject(), back);
  } else if (Anim_type == 0) {
    alpha(1);
  }
  Draging = false;
  // The object must be active itself; otherwise the collider is left as it is and no wait starts.
  if (onceClick && gameObject()->activeSelf()) {
    SetColliderEnabled(false);
    if (ButtonWait) StartTask("Enable", Enable());
  }
  // Sent last, so listeners find the collider already switched, and their own call to Enabled or
  // DisEnabled has the final word.
  dispatchEvent(Event::EVENT_MOUSE_UP);
}

void GameButton::OnEnable() {
  if (onceClick) Enabled();
}

void GameButton::OnDestroy() {
  StopTask("Enable");
}

void GameButton::DisEnabled() {
  StopTask("Enable");
  SetColliderEnabled(false);
}

void GameButton::Enabled() {
  SetColliderEnabled(true);
}

rw::Task GameButton::Enable() {
  co_await rw::WaitSeconds(ButtonWaitTime);
  Enabled();
}
