#pragma once
// What Sprite and BaseSprite share: a display object that keeps its design
// position, rotation and opacity, places its scene object accordingly, and
// carries one per-frame handler, a named message sent at most once per frame
// and at least DalayTime seconds after its previous call.
//
// No operation here is virtual: subclasses declare Dispose, init and the
// like under the same names, hiding these, and call them explicitly.
// Properties read as `x()` and are set as `x(v)`.

#include <string>

#include "engine/game_object.h"
#include "engine/value.h"

template <class Base>
class DisplayObjectOf : public Base {
 public:
  // Design position (x, y): remembers it and moves the scene object there.
  void SetFlashPostion(float x, float y);
  // World position (x / 100, y / 100, 0); x and y are centred design units, y up.
  void SetPostion(float x, float y);
  // The same on the local position, relative to the parent scene object.
  void SetLocalPostion(float x, float y);

  float x() const { return _x; }
  void x(float v);
  float y() const { return _y; }
  void y(float v);
  // Sets the design y without moving the scene object.
  float Y() const { return _y; }
  void Y(float v) { _y = v; }
  // Degrees clockwise on screen.
  float rotation() const { return _rotation; }
  void rotation(float v);
  // Turns the scene object to the design rotation; a NaN is logged and not applied.
  void SetFlashRotation();

  float alpha() const { return _alpha; }
  void alpha(float v);
  // Sets the material colour of every renderer in target's subtree to
  // white with alpha a, children before their parent.
  static void alphaTo(rw::GameObject* target, float a);
  // Shown means opacity above 0; showing and hiding also enable and disable
  // the 2D collider.
  bool visible() const { return _alpha > 0; }
  void visible(bool v);
  float scale() const;
  void scale(float v);

  // Registers the per-frame handler: the named message updateHandle with
  // the argument updatePara (may be null). When updatePara holds the key
  // "target" (a scene object), the message goes to that object instead of
  // this one. Replaces an earlier registration and restarts the timing.
  void onEnterFrame(std::string updateHandle, rw::TableRef updatePara);
  void RemoveEnterFrame();
  bool isRunning() const { return Runing; }
  // Removes the handler and asks the engine to destroy the scene object.
  void Dispose();
  // One handler step: sends the message when at least DalayTime has passed.
  void DoEnterEvent();

  // Seconds between two handler calls at least.
  float DalayTime = 0.018f;
  // While true the handler is not called; registration and timing stay.
  bool PauseRuning = false;

 protected:
  // The per-frame step's first half: the handler when it is due.
  void StepHandler();

  float _alpha = 1;
  bool Runing = false;
  float LastTime = 0;  // engine time of the last call; 0 = timing not started
  std::string UpdateHandle;
  rw::TableRef UpdatePara;
  float _x = 0;
  float _y = 0;
  float _rotation = 0;
};
