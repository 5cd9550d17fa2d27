/*
 * Runs a hop or a scale pulse on the scene object from a per-frame handler. runAnim saves the rest
 * value and registers the handler, which moves through phases counted by Move_Direct and timed
 * from tmp_time. StopAnim uses the saved value to restore the pose, so it depends on Anim_Type
 * still naming the running kind.
 */
#include "stage/base_anim.h"

#include "engine/engine.h"
#include "stage/phase_clock.h"

BaseAnim::BaseAnim() {
  OnMessage("UpdateAnimhandle", [this](const rw::Value&) { UpdateAnimhandle(); });
}

void BaseAnim::runAnim(int type) {
  DalayTime = 0.008f;
  // Stopping comes before Anim_Type changes, so the old kind is undone and the rest value below is
  // read from a resting object.
  if (isAnim) StopAnim();
  Anim_Type = type;
  rw::GameObject* object = gameObject();
  if (type == 1) {
    isAnim = true;
    Source_Loc_Y = object->localPosition().y;
  } else if (type == 3) {
    isAnim = true;
    Source_Loc_Scale = object->localScale().x;
  } else {
    return;
  }
  tmp_time = object->engine().time();
  onEnterFrame("UpdateAnimhandle", nullptr);
}

void BaseAnim::StopAnim() {
  if (!isAnim) return;
  isAnim = false;
  Move_Direct = 0;
  tmp_time = 0;
  rw::GameObject* object = gameObject();
  if (Anim_Type == 3) {
    object->SetLocalScale({Source_Loc_Scale, Source_Loc_Scale, 0});
  } else if (Anim_Type == 1) {
    object->SetLocalPosition({object->localPosition().x, Source_Loc_Y, 0});
  }
  RemoveEnterFrame();
}

void BaseAnim::UpdateAnimhandle() {
  if (Anim_Type == 3) {
    ScaleAnim();
  } else if (Anim_Type == 1) {
    MoveUpAndDown();
  }
}

bool BaseAnim::PhaseTime(float& e) {
  return PhaseElapsed(tmp_time, gameObject()->engine().time(), e);
}

void BaseAnim::MoveUpAndDown() {
  rw::GameObject* object = gameObject();
  float e = 0;
  if (!PhaseTime(e)) return;
  if (e > UpTime) {
    tmp_time = 0;
    // Phase 0 rises and phase 1 falls; when the fall ends, StopAnim sets the exact rest height.
    if (++Move_Direct > 1) StopAnim();  // one hop
    return;
  }
  const float f = e / UpTime;
  // With the defaults, e = 0.075 gives f = 0.5, which is 0.06 above rest in either phase.
  const float y = Move_Direct == 0 ? Source_Loc_Y + f * UpDis : Source_Loc_Y + UpDis - f * UpDis;
  object->SetLocalPosition({object->localPosition().x, y, 0});
}

void BaseAnim::ScaleAnim() {
  rw::GameObject* object = gameObject();
  float e = 0;
  if (!PhaseTime(e)) return;
  const float D = Move_Direct < 2 ? BigTime : SmallTime;
  if (e > D) {
    // Wrapping to phase 0 keeps the pulse going until StopAnim is called.
    if (++Move_Direct > 3) Move_Direct = 0;
    tmp_time = 0;
    return;
  }
  const float f = e / D;
  float s = Source_Loc_Scale;
  switch (Move_Direct) {
    case 0:
      s += f * ScaleBig;
      break;
    case 1:
      s += ScaleBig - f * ScaleBig;
      break;
    case 2:
      s -= f * ScaleSmall;
      break;
    default:
      s += -ScaleSmall + f * ScaleSmall;
      break;
  }
  object->SetLocalScale({s, s, 0});
}
