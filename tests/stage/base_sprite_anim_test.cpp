// Looping sprite animations: the pulse's cycle, starting paused, the soft
// pause, randomised bobs, shakes, naming, and the older BaseAnim.

#include "stage/base_sprite_anim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/tween.h"
#include "stage/base_anim.h"
#include "support/engine_fixture.h"

namespace {

using rw::ParamTable;

// 50 frames a second: the handler (at most every 0.018 s) runs every frame.
constexpr double kFps = 50;

class AnimTest : public rw::test::EngineTest {
 protected:
  AnimTest() {
    BaseSpriteAnim::ResetStatics();
    object = engine.CreateObject("anim");
    anim = object->AddBehaviour<BaseSpriteAnim>();
    RunFrames(1, kFps);  // engine time leaves 0, which means "not started"
  }
  struct Sample {
    float t;
    float v;
  };
  // Runs for `seconds`, sampling the local scale x (or y position for a bob).
  std::vector<Sample> Sample(double seconds, bool bob = false) {
    std::vector<struct Sample> out;
    for (int i = 0; i < static_cast<int>(seconds * kFps); ++i) {
      RunFrames(1, kFps);
      out.push_back({engine.time(), bob ? object->localPosition().y : object->localScale().x});
    }
    return out;
  }
  rw::GameObject* object;
  BaseSpriteAnim* anim;
};

TEST_F(AnimTest, PulseGrowsReturnsShrinksReturnsAndRepeatsWithoutPause) {
  const float t0 = engine.time();
  anim->init(ParamTable::Make({{"Type", 3}}));
  const auto s = Sample(3.5);
  // Turning points: the first peak, the trough after it, the next peak.
  auto peak_after = [&](float from, bool high) {
    struct Sample best {
      - 1, high ? -1.0f : 9.0f
    };
    for (const auto& x : s) {
      if (x.t < from || x.t > from + 1.0f) continue;
      if (high ? x.v > best.v : x.v < best.v) best = x;
    }
    return best;
  };
  const auto p1 = peak_after(t0, true);
  const auto trough = peak_after(p1.t, false);
  const auto p2 = peak_after(trough.t + 0.1f, true);
  EXPECT_NEAR(p1.v, 1.1f, 0.005f);
  EXPECT_NEAR(p1.t - t0, 0.4f, 0.1f);
  EXPECT_NEAR(trough.v, 0.92f, 0.005f);
  EXPECT_NEAR(trough.t - p1.t, 0.4f + 0.3f, 0.1f);
  // A cycle is 1.4 s plus two handler calls per phase change, and no pause.
  EXPECT_GE(p2.t - p1.t, 1.4f);
  EXPECT_LE(p2.t - p1.t, 1.4f + 0.2f);
  for (const auto& x : s) {
    EXPECT_LE(x.v, 1.1f + 1e-5f);
    EXPECT_GE(x.v, 0.92f - 1e-5f);
  }
}

TEST_F(AnimTest, StartingPausedMovesNothingUntilResumed) {
  anim->init(ParamTable::Make({{"Type", 3}, {"Pause", rw::Value()}}));
  EXPECT_TRUE(anim->isPause && anim->RealPause && anim->PauseRuning);
  EXPECT_EQ(anim->Source_Loc_Scale, 1.0f);
  for (const auto& x : Sample(2)) EXPECT_EQ(x.v, 1.0f);
  anim->ResumeAnim();
  EXPECT_FALSE(anim->PauseRuning);
  EXPECT_FLOAT_EQ(anim->StartDelay, 0.3f);
  const float resumed = engine.time();
  float first_growth = -1;
  for (const auto& x : Sample(1))
    if (first_growth < 0 && x.v > 1.0f) first_growth = x.t - resumed;
  EXPECT_GE(first_growth, 0.3f);
  EXPECT_LE(first_growth, 0.3f + 0.15f);  // plus the calls that restart the clock
}

TEST_F(AnimTest, SoftPauseFinishesTheCycleThenResumeRestarts) {
  anim->init(ParamTable::Make({{"Type", 3}, {"CenterPaused", 0.5f}}));
  Sample(0.5);
  anim->PauseAnim();
  EXPECT_FALSE(anim->RealPause);  // the cycle goes on
  Sample(1.5);
  EXPECT_TRUE(anim->RealPause);
  const float frozen = object->localScale().x;
  EXPECT_NEAR(frozen, 1.0f, 0.02f);  // the last pose of the shrink's return
  for (const auto& x : Sample(1)) EXPECT_EQ(x.v, frozen);
  anim->ResumeAnim();
  EXPECT_EQ(anim->Move_Direct, 0);
  EXPECT_FLOAT_EQ(anim->StartDelay, 0.5f);  // the pause between cycles
  const auto s = Sample(1.5);
  EXPECT_TRUE(std::any_of(s.begin(), s.end(), [](const auto& x) { return x.v > 1.05f; }));
}

TEST_F(AnimTest, RandomisedBobRisesWithinHalfItsDistanceEachCycle) {
  anim->init(ParamTable::Make(
      {{"Type", 1}, {"RanPos", 1}, {"UpDis", 0.1f}, {"UpTime", 0.1f}, {"DownTime", 0.1f}}));
  std::vector<float> rises;
  for (int cycle = 0; cycle < 12; ++cycle) {
    // Phase 0 starts a cycle: the rise is known before it is shown.
    while (anim->Move_Direct != 3) RunFrames(1, kFps);
    while (anim->Move_Direct != 0) RunFrames(1, kFps);
    rises.push_back(anim->UpDis);
  }
  for (float r : rises) {
    EXPECT_GE(r, 0.05f);
    EXPECT_LE(r, 0.15f);
  }
  EXPECT_GT(
      *std::max_element(rises.begin(), rises.end()) - *std::min_element(rises.begin(), rises.end()),
      0.01f);
  EXPECT_EQ(anim->S_UpDis, 0.1f);
}

TEST_F(AnimTest, ShakeWithoutPauseComesAboutEveryThirdOfASecond) {
  anim->init(ParamTable::Make({{"Type", 4}}));
  int shakes = 0;
  bool was = false;
  for (int i = 0; i < static_cast<int>(3 * kFps); ++i) {
    RunFrames(1, kFps);
    const bool now = rw::Tweens::Of(engine).CountOn(object) > 0;
    shakes += now && !was;
    was = now;
  }
  // 0.3 s apart plus two handler calls for the clock restart: 0.34 s.
  EXPECT_GE(shakes, 8);
  EXPECT_LE(shakes, 9);
}

TEST_F(AnimTest, OtherTypeOnlyNamesAndNamesCount) {
  anim->init(ParamTable::Make({{"Type", 2}, {"ScaleBig", 0.5f}}));
  EXPECT_EQ(object->name(), "BaseSprite0");
  EXPECT_FALSE(anim->isRunning());
  EXPECT_EQ(anim->ScaleBig, 0.1f);
  for (const auto& x : Sample(1)) EXPECT_EQ(x.v, 1.0f);
  rw::GameObject* other = engine.CreateObject("other");
  other->AddBehaviour<BaseSpriteAnim>()->init(ParamTable::Make({{"Type", 1}}));
  EXPECT_EQ(other->name(), "BaseSprite1");
  EXPECT_EQ(BaseSpriteAnim::Base_Id, 2);
}

class BaseAnimTest : public rw::test::EngineTest {
 protected:
  BaseAnimTest() {
    object = engine.CreateObject("old");
    object->SetLocalPosition({0, 1, 0});
    anim = object->AddBehaviour<BaseAnim>();
    RunFrames(1, kFps);
  }
  rw::GameObject* object;
  BaseAnim* anim;
};

TEST_F(BaseAnimTest, BobHopsOnceAndPulseRepeats) {
  anim->runAnim(1);
  EXPECT_EQ(anim->DalayTime, 0.008f);
  float top = 0;
  for (int i = 0; i < 25; ++i) {
    RunFrames(1, kFps);
    top = std::max(top, object->localPosition().y);
  }
  EXPECT_NEAR(top, 1.12f, 0.01f);
  EXPECT_FALSE(anim->isAnim);
  EXPECT_FALSE(anim->isRunning());
  EXPECT_EQ(object->localPosition().y, 1.0f);

  anim->runAnim(3);
  RunFrames(static_cast<int>(3 * kFps), kFps);
  EXPECT_TRUE(anim->isRunning());
  anim->runAnim(0);  // stops and puts the rest scale back
  EXPECT_FALSE(anim->isRunning());
  EXPECT_EQ(object->localScale(), (rw::Vec3{1, 1, 0}));
}

}  // namespace
