/*
 * Drives a looping bob, pulse or shake on a scene object. init reads the parameters, saves the
 * rest value and registers the handler, which passes each call on by Anim_Type. Bob and pulse
 * share StepPhases, which walks Move_Direct through 0..3, while ShakeHandle fires separate shakes.
 * All of them take their timing from PhaseTime, where setting tmp_time to 0 restarts the clock.
 * isPause is only a request; RealPause is what halts the steps.
 */
#include "stage/base_sprite_anim.h"

#include <string>

#include "engine/engine.h"
#include "engine/tween.h"
#include "stage/phase_clock.h"

int BaseSpriteAnim::Base_Id = 0;

namespace {

void ReadFloat(const rw::ParamTable& t, const char* key, float& out) {
  // A missing key keeps the member's current value, which is also passed as the fallback for the
  // conversion.
  if (const rw::Value* v = t.Find(key)) out = v->AsFloat(out);
}

}  // namespace

BaseSpriteAnim::BaseSpriteAnim() {
  OnMessage("UpdateAnimhandle", [this](const rw::Value&) { UpdateAnimhandle(); });
}

void BaseSpriteAnim::init(rw::TableRef Para) {
  rw::GameObject* object = gameObject();
  object->SetName("BaseSprite" + std::to_string(Base_Id));
  ++Base_Id;
  const rw::ParamTable empty;
  const rw::ParamTable& p = Para ? *Para : empty;
  Anim_Type = p.Get("Type").AsInt();
  // An unsupported kind leaves here already renamed and counted, but without a handler.
  if (Anim_Type != 1 && Anim_Type != 3 && Anim_Type != 4) return;
  ReadFloat(p, "StartDelay", StartDelay);
  ReadFloat(p, "CenterPaused", CenterPaused);
  if (Anim_Type == 1) {
    if (const rw::Value* v = p.Find("RanPos")) RanPos = v->AsInt(RanPos);
    ReadFloat(p, "UpDis", UpDis);
    ReadFloat(p, "DownDis", DownDis);
    ReadFloat(p, "UpTime", UpTime);
    ReadFloat(p, "DownTime", DownTime);
    if (RanPos == 1) {
      // The configured distances are kept so that each random variation starts from them and does
      // not build up over cycles.
      S_UpDis = UpDis;
      S_DownDis = DownDis;
    }
  } else if (Anim_Type == 3) {
    ReadFloat(p, "ScaleBig", ScaleBig);
    ReadFloat(p, "ScaleSmall", ScaleSmall);
    ReadFloat(p, "BigTime", BigTime);
    ReadFloat(p, "SmallTime", SmallTime);
  }
  if (p.Contains("Pause")) {
    isPause = true;
    RealPause = true;
    PauseRuning = true;
  }
  if (Anim_Type == 1) Source_Loc_Y = object->localPosition().y;
  if (Anim_Type == 3) Source_Loc_Scale = object->localScale().x;
  tmp_time = object->engine().time();
  onEnterFrame("UpdateAnimhandle", nullptr);
}

void BaseSpriteAnim::UpdateAnimhandle() {
  if (Anim_Type == 1) {
    MoveUpAndDown();
  } else if (Anim_Type == 3) {
    ScaleAnim();
  } else if (Anim_Type == 4) {
    ShakeHandle();
  }
}

void BaseSpriteAnim::MoveUpAndDown() {
  StepPhases(true);
}
void BaseSpriteAnim::ScaleAnim() {
  StepPhases(false);
}

bool BaseSpriteAnim::PhaseTime(float& e) {
  if (!PhaseElapsed(tmp_time, gameObject()->engine().time(), e)) return false;
  if (StartDelay > 0) {
    // The delay is used up once; clearing tmp_time makes the first phase begin on a later call,
    // not partway through.
    if (e > StartDelay) {
      tmp_time = 0;
      StartDelay = 0;
    }
    return false;
  }
  return true;
}

void BaseSpriteAnim::StepPhases(bool bob) {
  if (RealPause) return;
  rw::GameObject* object = gameObject();
  rw::Engine& engine = object->engine();
  float e = 0;
  if (!PhaseTime(e)) return;
  const bool rising = Move_Direct < 2;
  const float D = bob ? (rising ? UpTime : DownTime) : (rising ? BigTime : SmallTime);
  if (e > D) {
    ++Move_Direct;
    if (Move_Direct > 3) {
      // Cycle end.
      Move_Direct = 0;
      // A pause request takes effect only here, after the fourth phase has brought the object back
      // towards rest.
      if (isPause) {
        RealPause = true;
        PauseRuning = true;
      } else {
        // The gap between cycles reuses the start delay, so PhaseTime holds the next cycle back by
        // CenterPaused seconds.
        StartDelay = CenterPaused;
        if (bob && RanPos == 1) {
          // With S_UpDis at 0.08 the next rise lies between 0.04 and 0.12.
          UpDis = S_UpDis + engine.RandomRange(-S_UpDis / 2, S_UpDis / 2);
          DownDis = S_DownDis + engine.RandomRange(-S_DownDis / 2, S_DownDis / 2);
        }
      }
    }
    tmp_time = 0;
    return;
  }
  const float f = e / D;
  const float up = bob ? UpDis : ScaleBig;
  const float down = bob ? DownDis : ScaleSmall;
  const float rest = bob ? Source_Loc_Y : Source_Loc_Scale;
  float v = rest;
  switch (Move_Direct) {
    case 0:
      // With the default bob, e = 0.2 gives f = 0.25, which is 0.02 above rest.
      v = rest + f * up;
      break;
    case 1:
      v = rest + up - f * up;
      break;
    case 2:
      v = rest - f * down;
      break;
    default:
      v = rest - down + f * down;
      break;
  }
  if (bob) {
    object->SetLocalPosition({object->localPosition().x, v, 0});
  } else {
    object->SetLocalScale({v, v, 0});
  }
}

void BaseSpriteAnim::ShakeHandle() {
  if (RealPause) return;
  // The halt applies from the next call on, so a shake that is due in this one still runs.
  if (isPause) {
    RealPause = true;
    PauseRuning = true;
  }
  rw::GameObject* object = gameObject();
  rw::Engine& engine = object->engine();
  float e = 0;
  if (!PhaseTime(e)) return;
  rw::TweenParams shake;
  shake.x = 0.25f;
  shake.y = 0.25f;
  shake.time = 0.2f;
  rw::ShakeScale(object, shake);
  const float a = CenterPaused * 0.5f;
  // The next wait is between half of CenterPaused and the whole of it: 2 gives 1 to 2 seconds.
  StartDelay = a + engine.RandomRange(0.0f, a);
  // Without a minimum, a zero CenterPaused would start a new shake on every step.
  if (StartDelay == 0) StartDelay = 0.3f;
}

void BaseSpriteAnim::ResumeAnim() {
  isPause = false;
  // The pause had not taken hold yet, so cancelling the request lets the cycle run on undisturbed.
  if (!RealPause) {
    PauseRuning = false;
    return;
  }
  RealPause = false;
  PauseRuning = false;
  Move_Direct = 0;
  tmp_time = 0;
  // The longer of the two delays wins, and the cycle restarts from phase 0 after it.
  if (CenterPaused > StartDelay) StartDelay = CenterPaused;
  if (Anim_Type == 3 && StartDelay < 0.3f) StartDelay = 0.3f;
}
