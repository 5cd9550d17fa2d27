/*
 * Builds a row of digit positions, splits a number into decimal digits over them and lines up the
 * ones in use. init() has to come first, because it fills NumList, which setNumber() walks from
 * the ones digit upwards. Animated changes go to an effect made on first use, which shows its
 * numbers by calling back into setNumber(), so direct and animated changes share crrrentScore and
 * one layout step.
 */
#include "score/game_score_script.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "score/num.h"
#include "score/num_effect.h"

void GameScoreScript::init() {
  rw::GameObject* row = gameObject();
  for (int i = 0; i < wei; ++i) {
    rw::GameObject* position = row->engine().Instantiate(num, row);
    Num* digit = position ? position->GetBehaviour<Num>() : nullptr;
    if (!digit) {
      rw::LogError("score", "template '" + num + "' is not a digit position");
      return;
    }
    digit->init(Name, showAll, Sale, SortName, SortId);
    NumList.push_back(digit);
  }
  setNumber(crrrentScore);
}

void GameScoreScript::setNumber(int score) {
  // Resetting first keeps old high digits from turning into leading zeros. From 120 to 7 without
  // showAll, position 1 is then empty and the loop stops there; if it were still visible, it would
  // show a 0.
  if (score < crrrentScore)
    for (Num* n : NumList) n->Reset();
  crrrentScore = score;
  // A running score changes by a little every step: a position whose digit
  // stays is left alone.
  auto show = [](Num& position, int d) {
    if (d == -1 ? position.visible : !position.visible || position.currentNum != d)
      position.setNum(d);
  };
  int count = 0;
  const int positions = static_cast<int>(NumList.size());
  for (int i = 0; i < positions; ++i) {
    Num& position = *NumList[static_cast<std::size_t>(i)];
    if (i == 0) {
      show(position, score % 10);
      ++count;
      continue;
    }
    // In single precision, as the row always has: large numbers round.
    const float power = std::pow(10.0f, static_cast<float>(i));
    // Dividing drops the lower places: 4072 at i = 2 gives 40.72, cut to 40, and 40 % 10 is 0.
    const int d = static_cast<int>(static_cast<float>(score) / power) % 10;
    if (d > 0) {
      show(position, d);
      ++count;
    } else if (d == 0 && score != 0 && position.visible) {
      show(position, 0);
      ++count;
    } else if (std::pow(10.0f, static_cast<float>(i + 1)) - 1 < static_cast<float>(score)) {
      // A zero below a higher digit belongs to the number: 4072 at i = 2 gets here because 999 <
      // 4072.
      show(position, d);
      ++count;
    } else if (showAll) {
      // The positions from here up already show 0 from their own init() or Reset().
      count = positions;
      break;
    } else if (!position.visible) {
      break;
    } else {
      show(position, -1);
    }
  }
  if (showAll) count = positions;
  // The positions hang under the row: laid out again only when their count
  // or the row's scale or turn changed, not when the row merely moved.
  const rw::Affine row = gameObject()->WorldTransform();
  if (count == laid_count_ && row.a == laid_.a && row.b == laid_.b && row.c == laid_.c &&
      row.d == laid_.d)
    return;
  laid_count_ = count;
  laid_ = row;
  const rw::Vec3 at = gameObject()->position();
  for (int i = 0; i < count; ++i)
    NumList[static_cast<std::size_t>(i)]->gameObject()->SetPosition(
        {at.x + getpositionX(i, count), at.y, 0});
}

float GameScoreScript::getpositionX(int p, int weiNum) const {
  const float w = numWidth;
  // With three positions of width 0.5, p = 0, 1, 2 gives 1.25, 0.75, 0.25 for left, -0.25, -0.75,
  // -1.25 for right and 0.5, 0, -0.5 centred. An even count has no middle position, so the centred
  // row shifts by half a width: two sit at 0.25 and -0.25.
  if (align == "left") return w * static_cast<float>(weiNum - 1 - p) + 0.5f * w;
  if (align == "right") return -0.5f * w - w * static_cast<float>(p);
  const int h = weiNum / 2;
  const float offset = static_cast<float>(h - p) * w;
  return weiNum % 2 == 1 ? offset : offset - 0.5f * w;
}

void GameScoreScript::Dispose() {
  if (NumTween) {
    NumTween->Sprite::Dispose();
    NumTween = nullptr;
  }
  gameObject()->engine().Destroy(gameObject());
}

NumberRow GameScoreScript::AsNumberRow() {
  // The closure holds a bare this, so the row must outlive any effect that keeps the result.
  return {[this](int n) { setNumber(n); }, gameObject()};
}

void GameScoreScript::TweenToNumber(int score, rw::TableRef Value) {
  const rw::ParamTable empty;
  const rw::ParamTable& v = Value ? *Value : empty;
  // The callback keys are read only on the call that creates the effect; later calls pass on just
  // the amount, step and delay.
  if (!NumTween) {
    rw::GameObject* effect = gameObject()->engine().Instantiate(Effect_Link, gameObject());
    NumTween = effect ? effect->GetBehaviour<NumEffect>() : nullptr;
    if (!NumTween) {
      rw::LogError("score", "template '" + Effect_Link + "' is not a number effect");
      return;
    }
    // init() and Change() are not virtual, so the concrete type is needed: through NumTween itself
    // the empty NumEffect::Change would run.
    if (auto* change = dynamic_cast<ChangeTweenNum*>(NumTween);
        change && NumTween->Name == "ChangeTweenNum") {
      change->init(AsNumberRow(), crrrentScore,
                   rw::ParamTable::Make({{"Callback", v.Get("callback")},
                                         {"updateCallback", v.Get("updateCallback")},
                                         {"CallbackTarget", v.Get("callbackTarget")}}));
    } else if (auto* sale = dynamic_cast<SaleTweenNum*>(NumTween);
               sale && NumTween->Name == "SaleTweenNum") {
      rw::TableRef t = rw::ParamTable::Make();
      if (v.Contains("SaleDelay")) t->Set("SaleDelay", v.Get("SaleDelay").AsFloat());
      sale->init(AsNumberRow(), crrrentScore, t);
    } else {
      rw::LogDebug("score", "eroor=====init=========================");
    }
  }
  if (auto* change = dynamic_cast<ChangeTweenNum*>(NumTween);
      change && NumTween->Name == "ChangeTweenNum") {
    rw::TableRef t = rw::ParamTable::Make({{"Score", score}, {"add", v.Get("addNum").AsInt()}});
    if (v.Contains("delay")) t->Set("delay", v.Get("delay").AsFloat());
    change->Change(t);
  } else if (auto* sale = dynamic_cast<SaleTweenNum*>(NumTween);
             sale && NumTween->Name == "SaleTweenNum") {
    sale->Change(rw::ParamTable::Make({{"Score", score}}));
  } else {
    rw::LogDebug("score", "eroor=====cahnge=========================");
  }
}

void GameScoreScript::ReInit(int InitScore) {
  // With a counting effect the reset goes through it, because its next step would otherwise show
  // its own older score again.
  if (!NumTween) {
    setNumber(InitScore);
  } else if (auto* change = dynamic_cast<ChangeTweenNum*>(NumTween);
             change && NumTween->Name == "ChangeTweenNum") {
    change->reInit(InitScore);
  }
}
