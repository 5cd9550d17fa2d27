#pragma once
// BaseAnim: an older, simpler animation on a Sprite: a one-hop bob (kind 1)
// or an endless scale pulse (kind 3), with no delays and no soft pause.
// Lengths are in the scene object's local units, times in seconds.

#include "stage/sprite.h"

class BaseAnim : public Sprite {
 public:
  BaseAnim();

  // Starts kind 1 or 3 (stopping a running one first); other kinds only stop.
  void runAnim(int type);
  // Puts the rest pose back and removes the per-frame handler.
  void StopAnim();
  void UpdateAnimhandle();
  void MoveUpAndDown();
  void ScaleAnim();
  // Sets e to the seconds since the phase began; false on the call that
  // begins it.
  bool PhaseTime(float& e);
  void PauseEffect() {}
  void ResumeEffect() {}
  // End-of-life step: keeps the dispatcher's listeners.
  void OnDestroy() override {}

  int Anim_Type = 1;
  bool isAnim = false;
  float Source_Loc_Y = 0;
  float Source_Loc_Scale = 0;
  float UpDis = 0.12f;
  float UpTime = 0.15f;
  float DownTime = 0.8f;  // kept for the scene set-up; no step uses it
  float ScaleBig = 0.05f;
  float ScaleSmall = 0.22f;
  float BigTime = 0.2f;
  float SmallTime = 0.5f;
  int Move_Direct = 0;
  float tmp_time = 0;
};
