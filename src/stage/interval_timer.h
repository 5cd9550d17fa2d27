#pragma once
// A timer on a scene object of its own that sends a named message to a
// target scene object after a time (one time), every so often (loop), or
// every frame for a limited time with the elapsed fraction under "Percent"
// (loop with limit). It runs in the late per-frame step, so its messages
// come after every display object's per-frame step of that frame. Times
// are engine seconds. A reused timer is cleared with ClearInterval first.

#include <string>

#include "engine/behaviour.h"
#include "engine/object_ref.h"
#include "engine/value.h"

class IntervalTimer : public rw::Behaviour {
 public:
  IntervalTimer();

  // Number of timers constructed so far.
  static int ID;
  static void ResetStatics() { ID = 0; }

  // After `time` seconds (counted once `delay` has passed) sends OnComplete
  // with OnCompletePara to Target, then stops.
  void StartIntervalOneTime(std::string OnComplete, rw::TableRef OnCompletePara,
                            rw::ObjectRef Target, float time, float delay);
  // Every `time` seconds (after `delay`) sends OnUpdate with OnUpdatePara.
  void StartIntervalLoop(std::string OnUpdate, rw::TableRef OnUpdatePara, rw::ObjectRef Target,
                         float time, float delay);
  // Every frame for Limittime seconds (after `delay`) sends OnUpdate with
  // OnUpdatePara (created when null) holding "Percent" = elapsed / Limittime,
  // then OnComplete once with OnCompletePara (or OnUpdatePara when null).
  void StartIntervalLoopInTimer(std::string OnUpdate, rw::TableRef OnUpdatePara,
                                rw::ObjectRef Target, std::string OnComplete,
                                rw::TableRef OnCompletePara, float Limittime, float delay);

  // Pausing keeps the timer's place; resuming shifts it by the pause.
  void PauseTimer();
  void ResumeTimer();
  // While running, changes the interval, duration or limit.
  void UpdateTimeValue(float t);
  // Puts Key (moved to the end) with Value into the message argument table.
  void ChangeCompletePara(const std::string& Key, rw::Value Value);
  // The value under Key in the message argument table, or none.
  rw::Value GetCompleteParavalue(const std::string& Key) const;
  // Seconds left in the current interval; 0 when not running.
  float GetOnTimeLeftTime() const;
  bool isRunning() const { return Running; }
  // Sends callbackType to the target (or, when it is gone, this timer's own
  // scene object) with callbackPara when present; a receiver is required.
  void CallBack(const std::string& callbackType, const rw::TableRef& callbackPara);
  // Stops the timer and forgets its messages and target.
  void ClearInterval();
  // As ClearInterval, then asks the engine to destroy the timer's scene object.
  void Dispose();

  void LateUpdate() override;

 private:
  float Now() const;
  void Arm(int type, std::string handle, rw::TableRef para, rw::ObjectRef Target, float time,
           float delay);

  bool Running = false;
  bool Pause = false;
  float PauseTimes = 0;
  std::string updateHandle;
  rw::ObjectRef updatetarget;
  rw::TableRef updatePara;
  float timeValue = 0;
  float LastTime = 0;  // start of the current interval; 0 = take the next step's time
  float loopType = 0;  // 1 loop, 2 loop with limit, 3 one time
  float DelayTime = 0;
  std::string completeHandle;
  rw::TableRef completePara;
};
