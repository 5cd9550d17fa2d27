#pragma once
// BaseSpriteAnim: a looping animation a scene object runs on itself through
// its per-frame handler: a bob up and down (kind 1), a scale pulse (kind 3)
// or a periodic shake (kind 4), with an optional pause between cycles and a
// soft pause that lets the current cycle finish. Lengths are in the scene
// object's local units, times in seconds of engine time.

#include "engine/value.h"
#include "stage/sprite.h"

class BaseSpriteAnim : public BaseSprite {
 public:
  BaseSpriteAnim();

  // Number of animations initialised so far (names them "BaseSprite<n>").
  static int Base_Id;
  static void ResetStatics() { Base_Id = 0; }

  // Configures and starts the animation. Keys: "Type" (required: 1, 3 or
  // 4), "StartDelay", "CenterPaused", for kind 1 "RanPos", "UpDis",
  // "DownDis", "UpTime", "DownTime", for kind 3 "ScaleBig", "ScaleSmall",
  // "BigTime", "SmallTime"; "Pause" present = start paused.
  void init(rw::TableRef Para);
  // The per-frame handler.
  void UpdateAnimhandle();
  void MoveUpAndDown();
  void ScaleAnim();
  void ShakeHandle();
  // Bob and pulse stop at the end of the current cycle, the shake at its next step.
  void PauseAnim() { isPause = true; }
  void ResumeAnim();
  void PauseEffect() {}
  void ResumeEffect() {}

  int Anim_Type = 1;  // 1 = bob, 3 = pulse, 4 = shake
  float Source_Loc_Y = 0;
  float Source_Loc_Scale = 0;
  float S_UpDis = 0;
  float S_DownDis = 0;
  float UpDis = 0.08f;
  float DownDis = 0.08f;
  float UpTime = 0.8f;
  float DownTime = 0.8f;
  float ScaleBig = 0.1f;
  float ScaleSmall = 0.08f;
  float BigTime = 0.4f;
  float SmallTime = 0.3f;
  int RanPos = 0;
  int Move_Direct = 0;  // phase 0..3
  float tmp_time = 0;   // engine time the phase (or delay) began; 0 = at the next call
  float StartDelay = 0;
  float CenterPaused = 0;
  bool isPause = false;
  bool RealPause = false;

 private:
  // The phase machine shared by the bob and the pulse.
  void StepPhases(bool bob);
  // Sets e to the seconds since the phase began; false on the call that
  // begins it and while the start delay runs.
  bool PhaseTime(float& e);
};
