#pragma once
// TurnPhone: while the screen is taller than wide (a phone held upright)
// the game waits: a run in progress opens its pause window, and a large
// picture asks to turn the phone, over everything and taking every touch,
// so no page's button (the menu's Play) answers. Turned back, the picture
// goes and the game is where it was (a run in its pause window).
//
// It sits on the camera; the camera adapter shows the whole upright screen
// meanwhile (ScreenAdaptation::Portrait), so the picture can fill it.

#include "engine/object_ref.h"
#include "stage/sprite.h"

class TurnPhone : public Sprite {
 public:
  // Late per-frame step: follows the screen's shape.
  void LateUpdate() override;
  bool shown() const { return !overlay_.IsNone(); }

 private:
  void Show();
  void Hide();
  rw::ObjectRef overlay_;
};
