/*
 * Shifts a scene object vertically in world or local space, leaving x and z unchanged.
 */
#include "stage/adapte_interface.h"

void AdapteInterface::MoveBy(rw::GameObject* obj, float byNum) {
  rw::Vec3 p = obj->position();
  p.y += byNum;
  obj->SetPosition(p);
}

void AdapteInterface::MoveLocalBy(rw::GameObject* obj, float byNum) {
  rw::Vec3 p = obj->localPosition();
  p.y += byNum;
  obj->SetLocalPosition(p);
}
