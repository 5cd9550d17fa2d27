#pragma once
// Number effects of a digit row: ChangeTweenNum counts the shown number up
// in steps, reporting each step and the end by named messages;
// SaleTweenNum shows the new number at once and pops the row (grows it by
// half and shrinks it back). The row picks the behaviour by Name.

#include <functional>
#include <string>

#include "engine/object_ref.h"
#include "engine/task.h"
#include "engine/value.h"
#include "stage/sprite.h"

// The row an effect drives: how it shows a number, and its scene object,
// which the pop scales. The row (GameScoreScript) hands it over, so the
// effects know nothing of the row's class.
struct NumberRow {
  std::function<void(int)> show;
  rw::GameObject* object = nullptr;
};

class NumEffect : public Sprite {
 public:
  NumEffect() { Name = "NumEffect"; }
  void ShowScore();
  void init(const NumberRow& target, int tScore, rw::TableRef Value);
  void reInit() { score = 0; }
  void Change(rw::TableRef) {}
  void reInit(int) {}

  NumberRow Target;  // the row
  int score = 0;     // the number the effect shows
  std::string Name;
};

class ChangeTweenNum : public NumEffect {
 public:
  ChangeTweenNum();
  // Keys "Callback", "updateCallback" (message names) and "CallbackTarget" (a scene object).
  void init(const NumberRow& target, int tScore, rw::TableRef Value);
  void reInit(int initScore);
  // Adds Value["Score"] to the pending amount, in steps of Value["add"]
  // (5 when 0), after Value["delay"] seconds when given.
  void Change(rw::TableRef Value);
  // One counting step (the per-frame handler "ScoreAddScore").
  void ScoreAddScore();
  void Dispose();

  int AddScore = 0;      // amount still to add
  std::string Callback;  // sent when the count ends
  rw::ObjectRef CallbackTarget;
  std::string updateCallback;  // sent after each step
  int tmp_add = 5;             // size of one step
  float delay = 0;             // seconds before counting starts

 private:
  rw::Task DelayThenCount();
};

class SaleTweenNum : public NumEffect {
 public:
  SaleTweenNum();
  void init(const NumberRow& target, int tScore, rw::TableRef Value);
  void reInit() { score = 0; }
  // Shows Value["Score"] and starts the pop.
  void Change(rw::TableRef Value);
  // One pop step (the per-frame handler "UpdateTween").
  void UpdateTween();

  float SaledoTime = 0.3f;  // seconds of each half of the pop
  float SaleCurTime = 0;    // engine time the current half began
  bool DoBack = false;      // in the shrinking half
};
