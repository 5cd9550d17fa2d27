#pragma once
// Base of the objects that fit themselves to the screen (pages, windows,
// the camera adapter), and the plain background sprite.

#include "engine/game_object.h"
#include "stage/sprite.h"

class AdapteInterface : public Sprite {
 public:
  // Does nothing; subclasses declare their own and call this one first.
  void Adaptation() {}
  // Adds byNum world units to obj's world y.
  static void MoveBy(rw::GameObject* obj, float byNum);
  // Adds byNum world units to obj's local y.
  static void MoveLocalBy(rw::GameObject* obj, float byNum);
  void Dispose() { Sprite::Dispose(); }
};

class BackGround : public Sprite {};
