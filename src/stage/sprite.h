#pragma once
// Sprite: the display object every visible game object is built on; an
// event dispatcher that also records the touch state. BaseSprite: the same
// without events or touch state.

#include "engine/behaviour.h"
#include "stage/display_object.h"
#include "stage/event_dispatcher.h"

extern template class DisplayObjectOf<EventDispatcher>;
extern template class DisplayObjectOf<rw::Behaviour>;

class Sprite : public DisplayObjectOf<EventDispatcher> {
 public:
  // Per-frame step: the handler when due, then the touch state of this
  // frame (a press wins over a release in the same frame).
  void Update() final;

  // Reads the scene object's world position back into design coordinates.
  void ReSetPostion();

  // 1 after pointer button 0 went down, 0 after it went up.
  int MouseState() const { return _MouseState; }
  void MouseState(int v) { _MouseState = v; }

 protected:
  int _MouseState = 0;
};

class BaseSprite : public DisplayObjectOf<rw::Behaviour> {
 public:
  // Per-frame step: the handler when due.
  void Update() final;
};
