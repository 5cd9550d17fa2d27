/*
 * Drives a digit row over time, either counting up in steps or popping its scale. Both effects
 * reach the row only through Target, so init() must come before Change(), which sets the new
 * amount or number and starts a per-frame handler that removes itself at the end. The counter
 * moves points from AddScore to score; the pop measures its two halves by the engine clock.
 */
#include "score/num_effect.h"

#include <algorithm>

#include "engine/engine.h"

void NumEffect::ShowScore() {
  // Calling an empty std::function throws, so an effect without a row shows nothing.
  if (Target.show) Target.show(score);
}

void NumEffect::init(const NumberRow& target, int tScore, rw::TableRef) {
  Target = target;
  score = tScore;
}

ChangeTweenNum::ChangeTweenNum() {
  Name = "ChangeTweenNum";
  OnMessage("ScoreAddScore", [this](const rw::Value&) { ScoreAddScore(); });
}

void ChangeTweenNum::init(const NumberRow& target, int tScore, rw::TableRef Value) {
  NumEffect::init(target, tScore, Value);
  if (Value) {
    Callback = Value->Get("Callback").AsString();
    updateCallback = Value->Get("updateCallback").AsString();
    CallbackTarget = Value->Get("CallbackTarget").AsObject();
  }
  AddScore = 0;
  ShowScore();
}

void ChangeTweenNum::reInit(int initScore) {
  // Dropping the pending amount makes a handler that is still running finish on its next call,
  // Callback included.
  score = initScore;
  AddScore = 0;
  tmp_add = 5;
  ShowScore();
}

void ChangeTweenNum::Change(rw::TableRef Value) {
  const rw::ParamTable empty;
  const rw::ParamTable& v = Value ? *Value : empty;
  // Amounts pile up while a count runs: 50 added with 20 still pending leaves 70, which selects
  // the 0.02 interval below.
  AddScore += v.Get("Score").AsInt();
  tmp_add = v.Get("add").AsInt();
  if (tmp_add == 0) tmp_add = 5;
  if (AddScore < 30) {
    DalayTime = 0.2f;
  } else if (AddScore < 100) {
    DalayTime = 0.02f;
  } else {
    DalayTime = 0.01f;
  }
  // Counting halts here so that nothing is added during a delay. Without a "delay" key the value
  // from an earlier call stays in force.
  RemoveEnterFrame();
  if (v.Contains("delay")) delay = v.Get("delay").AsFloat();
  if (delay > 0) {
    StopTask("delay");
    StartTask("delay", DelayThenCount());
  } else {
    onEnterFrame("ScoreAddScore", nullptr);
  }
}

rw::Task ChangeTweenNum::DelayThenCount() {
  co_await rw::WaitSeconds(delay);
  onEnterFrame("ScoreAddScore", nullptr);
}

void ChangeTweenNum::ScoreAddScore() {
  rw::Engine& engine = gameObject()->engine();
  if (AddScore <= 0) {
    // The end is noticed one call after the last step: 12 in steps of 5 goes 5, 5, 2, then this
    // branch. The handler is removed before the message goes out, so a receiver that calls
    // Change() can start a new count.
    RemoveEnterFrame();
    AddScore = 0;
    if (!Callback.empty() && engine.Resolve(CallbackTarget))
      engine.SendMessage(CallbackTarget, Callback);
    return;
  }
  const int step = std::min(AddScore, tmp_add);
  score += step;
  AddScore -= step;
  ShowScore();
  if (!updateCallback.empty() && engine.Resolve(CallbackTarget))
    engine.SendMessage(CallbackTarget, updateCallback);
}

void ChangeTweenNum::Dispose() {
  StopTask("delay");
  Callback.clear();
  CallbackTarget = {};
  gameObject()->engine().Destroy(gameObject());
}

SaleTweenNum::SaleTweenNum() {
  Name = "SaleTweenNum";
  DalayTime = 0.01f;
  OnMessage("UpdateTween", [this](const rw::Value&) { UpdateTween(); });
}

void SaleTweenNum::init(const NumberRow& target, int tScore, rw::TableRef) {
  Target = target;
  score = tScore;
}

void SaleTweenNum::Change(rw::TableRef Value) {
  score = Value ? Value->Get("Score").AsInt() : 0;
  ShowScore();
  DoBack = false;
  SaleCurTime = 0;
  onEnterFrame("UpdateTween", nullptr);
}

void SaleTweenNum::UpdateTween() {
  rw::GameObject* row = Target.object;
  if (!row) return;
  const float now = gameObject()->engine().time();
  // Zero marks a half that has not been timed yet; its first call sets the start.
  if (SaleCurTime == 0) SaleCurTime = now;
  const float e = now - SaleCurTime;
  if (e < SaledoTime) {
    const float f = std::clamp(e / SaledoTime, 0.0f, 1.0f);
    // At half of SaledoTime f is 0.5 and both directions give 1.25: growing runs from 1 to 1.5,
    // shrinking from 1.5 to 1.
    const float s = 1 + (DoBack ? 0.5f - 0.5f * f : 0.5f * f);
    row->SetLocalScale({s, s, s});
  } else if (!DoBack) {
    SaleCurTime = 0;
    DoBack = true;
  } else {
    // Frames rarely land on the exact end of the half, so the scale is set back to 1 explicitly.
    row->SetLocalScale({1, 1, 1});
    RemoveEnterFrame();
  }
}
