/*
 * Places, turns, fades and steps display objects. Positions come in as design coordinates, go
 * through CoordinateSystem and land on the scene object, while _x, _y, _rotation and _alpha
 * remember the last values set. onEnterFrame() arms a handler, and each Update() passes through
 * StepHandler() to DoEnterEvent(), which sends it as a message once its delay has passed.
 */
#include "stage/sprite.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "stage/coordinate_system.h"

template <class Base>
void DisplayObjectOf<Base>::SetFlashPostion(float x, float y) {
  _x = x;
  _y = y;
  SetPostion(CoordinateSystem::FlashXToWorldX(x), CoordinateSystem::FlashYToWorldY(y));
}

// Leaves _x and _y alone, so a later x(v) or y(v) still uses the remembered other coordinate.
template <class Base>
void DisplayObjectOf<Base>::SetPostion(float x, float y) {
  this->gameObject()->SetPosition(
      {CoordinateSystem::getRealPos(x), CoordinateSystem::getRealPos(y), 0});
}

template <class Base>
void DisplayObjectOf<Base>::SetLocalPostion(float x, float y) {
  this->gameObject()->SetLocalPosition(
      {CoordinateSystem::getRealPos(x), CoordinateSystem::getRealPos(y), 0});
}

template <class Base>
void DisplayObjectOf<Base>::x(float v) {
  _x = v;
  SetFlashPostion(v, _y);
}

template <class Base>
void DisplayObjectOf<Base>::y(float v) {
  _y = v;
  SetFlashPostion(_x, v);
}

template <class Base>
void DisplayObjectOf<Base>::rotation(float v) {
  _rotation = v;
  SetFlashRotation();
}

template <class Base>
void DisplayObjectOf<Base>::SetFlashRotation() {
  // The scene object keeps its last valid rotation when the new one is not a number.
  if (std::isnan(_rotation)) {
    rw::LogWarning("sprite", "is Nan============" + std::to_string(_rotation));
    return;
  }
  // World rotation is counter-clockwise; design rotation is clockwise.
  this->gameObject()->SetLocalRotation(-_rotation);
}

template <class Base>
void DisplayObjectOf<Base>::alpha(float v) {
  _alpha = v;
  alphaTo(this->gameObject(), v);
}

template <class Base>
void DisplayObjectOf<Base>::alphaTo(rw::GameObject* target, float a) {
  if (!target) return;
  for (rw::GameObject* child : target->children()) alphaTo(child, a);
  // Writes white with the given alpha, so a tint set on the renderer is replaced.
  if (rw::SpriteRenderer* r = target->renderer()) r->color = rw::Color{1, 1, 1, a};
}

// Hides by alpha and collider; the scene object is not deactivated here.
template <class Base>
void DisplayObjectOf<Base>::visible(bool v) {
  rw::Collider2D* collider = this->gameObject()->collider2d();
  if (v) {
    if (_alpha != 1) {
      _alpha = 1;
      alphaTo(this->gameObject(), 1);
    }
    if (collider) collider->enabled = true;
    return;
  }
  if (_alpha == 0) return;
  _alpha = 0;
  alphaTo(this->gameObject(), 0);
  if (collider) collider->enabled = false;
}

template <class Base>
float DisplayObjectOf<Base>::scale() const {
  return this->gameObject()->localScale().x;
}

template <class Base>
void DisplayObjectOf<Base>::scale(float v) {
  this->gameObject()->SetLocalScale({v, v, v});
}

template <class Base>
void DisplayObjectOf<Base>::onEnterFrame(std::string updateHandle, rw::TableRef updatePara) {
  // 0 marks the timing as not started; DoEnterEvent() takes the start time on its first step.
  LastTime = 0;
  UpdateHandle = std::move(updateHandle);
  UpdatePara = std::move(updatePara);
  Runing = true;
}

template <class Base>
void DisplayObjectOf<Base>::RemoveEnterFrame() {
  Runing = false;
  UpdateHandle.clear();
  UpdatePara = nullptr;
}

template <class Base>
void DisplayObjectOf<Base>::Dispose() {
  RemoveEnterFrame();
  this->gameObject()->engine().Destroy(this->gameObject());
}

template <class Base>
void DisplayObjectOf<Base>::DoEnterEvent() {
  rw::Engine& engine = this->gameObject()->engine();
  if (LastTime == 0) LastTime = engine.time();
  const float t = engine.time();
  // With a delay of 0.5 and a first step at 10.0, nothing is sent until a step at 10.5 or later. A
  // delay of 0 sends on the first step.
  if (t - LastTime < DalayTime) return;
  LastTime = t;
  rw::ObjectRef receiver = this->gameObject();
  if (UpdatePara) {
    if (const rw::Value* target = UpdatePara->Find("target")) receiver = target->AsObject();
  }
  // Copies: the receiver may register another handler while it runs.
  const std::string name = UpdateHandle;
  const rw::Value arg = UpdatePara ? rw::Value(UpdatePara) : rw::Value();
  engine.SendMessage(receiver, name, arg, true);
}

template <class Base>
void DisplayObjectOf<Base>::StepHandler() {
  if (Runing && !PauseRuning) DoEnterEvent();
}

// The member bodies exist only in this file, so both bases used by the header must be instantiated
// here.
template class DisplayObjectOf<EventDispatcher>;
template class DisplayObjectOf<rw::Behaviour>;

void Sprite::Update() {
  // The handler runs first, so it still sees the touch state of the previous frame.
  StepHandler();
  const rw::PointerState& pointer = gameObject()->engine().pointer();
  if (pointer.went_down) {
    _MouseState = 1;
  } else if (pointer.went_up) {
    _MouseState = 0;
  }
}

void Sprite::ReSetPostion() {
  const rw::Vec3 p = gameObject()->position();
  // World units are scaled by 100 before the conversion back.
  _x = CoordinateSystem::WorldXToFlashX(p.x * 100);
  _y = CoordinateSystem::WorldYToFlashY(p.y * 100);
}

void BaseSprite::Update() {
  StepHandler();
}
