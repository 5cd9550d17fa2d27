#pragma once
// GameButton: the press-and-release button of every page and window. It
// sits on a scene object with a 2D collider (or, without one, a 3D box
// collider); the engine calls it on press, drag and release, and the release
// reaches it wherever the pointer is. It dims (or sinks) while pressed, can
// switch itself off after one click for a while, and dispatches "mouse_up"
// at the end of every release and "mouse_draging" (a DEvent with the
// pointer's world x and y) on drags when asked to.

#include "engine/components.h"
#include "engine/task.h"
#include "stage/event_handler.h"
#include "stage/events.h"
#include "stage/sprite.h"

class GameButton : public Sprite {
 public:
  GameButton();

  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;
  // A once-click button becomes clickable again whenever it is activated.
  void OnEnable() override;
  // Stops a pending re-enable; the listeners stay.
  void OnDestroy() override;

  void SetDrag(bool T) { Draging = T; }
  // Cancels a pending re-enable and switches the collider off.
  void DisEnabled();
  void Enabled();
  // The waiting task "Enable": ButtonWaitTime seconds, then Enabled().
  rw::Task Enable();

  bool LookDraging = false;  // report drags with "mouse_draging"
  bool onceClick = false;    // switch the collider off after a release
  float PressAlpha = 0.95f;  // opacity while pressed (Anim_type 0)
  bool ButtonWait = false;   // once-click: switch back on after ButtonWaitTime
  float ButtonWaitTime = 1;  // seconds
  bool Draging = false;      // a press is in progress
  int Anim_type = 0;         // 0 = dim, 1 = sink by 0.06 world units, other = no look
  float source_y = 0;        // world y at a press with look 1

 private:
  // The button's collider switched on or off (2D if present, else 3D).
  void SetColliderEnabled(bool on);
};

// Calls owner's handler at the end of every release of button; nothing when
// the layout has no such button (null).
template <class Owner>
void ListenRelease(GameButton* button, Owner* owner, void (Owner::*handler)()) {
  if (button) button->addEventListener(Event::EVENT_MOUSE_UP, EventHandlerFunction(owner, handler));
}
