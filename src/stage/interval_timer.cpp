/*
 * Runs one timer at a time as a small state machine stepped by LateUpdate. The Start methods store
 * the mode, messages and times through Arm, and LateUpdate first waits out the delay, then acts by
 * mode and sends through CallBack. LastTime is shared by the delay and the interval: 0 means that
 * the next running step supplies the start time.
 */
#include "stage/interval_timer.h"

#include <utility>

#include "engine/engine.h"
#include "engine/game_object.h"

int IntervalTimer::ID = 0;

IntervalTimer::IntervalTimer() {
  ++ID;
}

float IntervalTimer::Now() const {
  return gameObject()->engine().time();
}

// LastTime is not reset here, so without ClearInterval a restarted timer would measure from its
// old start.
void IntervalTimer::Arm(int type, std::string handle, rw::TableRef para, rw::ObjectRef Target,
                        float time, float delay) {
  loopType = type;
  updatetarget = Target;
  updatePara = std::move(para);
  updateHandle = std::move(handle);
  timeValue = time;
  DelayTime = delay;
  Running = true;
}

void IntervalTimer::StartIntervalOneTime(std::string OnComplete, rw::TableRef OnCompletePara,
                                         rw::ObjectRef Target, float time, float delay) {
  Arm(3, std::move(OnComplete), std::move(OnCompletePara), Target, time, delay);
}

void IntervalTimer::StartIntervalLoop(std::string OnUpdate, rw::TableRef OnUpdatePara,
                                      rw::ObjectRef Target, float time, float delay) {
  Arm(1, std::move(OnUpdate), std::move(OnUpdatePara), Target, time, delay);
}

void IntervalTimer::StartIntervalLoopInTimer(std::string OnUpdate, rw::TableRef OnUpdatePara,
                                             rw::ObjectRef Target, std::string OnComplete,
                                             rw::TableRef OnCompletePara, float Limittime,
                                             float delay) {
  completeHandle = std::move(OnComplete);
  // OnUpdatePara is read here because the next call moves it away. If both tables are null,
  // completePara stays null even though LateUpdate makes one for the updates.
  completePara = OnCompletePara ? std::move(OnCompletePara) : OnUpdatePara;
  Arm(2, std::move(OnUpdate), std::move(OnUpdatePara), Target, Limittime, delay);
}

void IntervalTimer::PauseTimer() {
  if (!Running || Pause) return;
  PauseTimes = Now();
  Pause = true;
}

// With a start at 10, a pause at 12 and a resume at 15, LastTime becomes 13, so the 2 seconds
// already run still count.
void IntervalTimer::ResumeTimer() {
  if (!Pause) return;
  Pause = false;
  // A timer paused before it took its start time has nothing to shift;
  // shifting 0 would make it measure from near the start of the run.
  if (LastTime != 0) LastTime += Now() - PauseTimes;
}

void IntervalTimer::UpdateTimeValue(float t) {
  if (Running) timeValue = t;
}

// Changes the first message's table: the completion argument of a one-time timer, but the update
// argument of a loop.
void IntervalTimer::ChangeCompletePara(const std::string& Key, rw::Value Value) {
  if (!updatePara) updatePara = rw::ParamTable::Make();
  updatePara->Reset(Key, std::move(Value));
}

rw::Value IntervalTimer::GetCompleteParavalue(const std::string& Key) const {
  if (!updatePara) return {};
  return updatePara->Get(Key);
}

float IntervalTimer::GetOnTimeLeftTime() const {
  if (!Running) return 0;
  if (LastTime == 0) return timeValue;
  const float left = timeValue - (Now() - LastTime);
  return left < 0 ? 0 : left;
}

void IntervalTimer::CallBack(const std::string& callbackType, const rw::TableRef& callbackPara) {
  rw::Engine& engine = gameObject()->engine();
  const rw::ObjectRef receiver = engine.Resolve(updatetarget) ? updatetarget : objectRef();
  engine.SendMessage(receiver, callbackType, callbackPara ? rw::Value(callbackPara) : rw::Value(),
                     true);
}

void IntervalTimer::ClearInterval() {
  Running = false;
  updatePara = nullptr;
  updateHandle.clear();
  updatetarget = {};
  completeHandle.clear();
  completePara = nullptr;
  LastTime = 0;
  loopType = 0;
  DelayTime = 0;
}

void IntervalTimer::Dispose() {
  ClearInterval();
  gameObject()->engine().Destroy(gameObject());
}

void IntervalTimer::LateUpdate() {
  if (!Running || Pause) return;
  const float t = Now();
  if (LastTime == 0) LastTime = t;
  // Zeroing LastTime makes the interval start at the step after the delay ends, not at this one.
  // With delay 1 and a first step at 5, the delay ends at the first step from 6 on.
  if (DelayTime > 0) {
    if (t - LastTime >= DelayTime) {
      DelayTime = 0;
      LastTime = 0;
    }
    return;
  }
  if (loopType == 1) {
    if (t - LastTime >= timeValue) {
      // Measured from this step, so lateness is not made up and a step sends at most one message.
      // Set before the call so that a ClearInterval by the receiver is not overwritten.
      LastTime = t;
      if (!updateHandle.empty()) CallBack(updateHandle, updatePara);
    }
  } else if (loopType == 2) {
    const float e = t - LastTime;
    // The final step sends only the completion, so "Percent" stays below 1: 1 second of 4 gives
    // 0.25. A limit of 0 completes at once and never reaches the division.
    if (e >= timeValue) {
      Running = false;
      if (!completeHandle.empty()) CallBack(completeHandle, completePara);
    } else {
      if (!updatePara) updatePara = rw::ParamTable::Make();
      updatePara->Set("Percent", e / timeValue);
      if (!updateHandle.empty()) CallBack(updateHandle, updatePara);
    }
  } else if (loopType == 3) {
    if (t - LastTime >= timeValue) {
      // Cleared before the message, so a receiver that starts the timer again is not stopped
      // afterwards.
      Running = false;
      if (!updateHandle.empty()) CallBack(updateHandle, updatePara);
    }
  }
}
