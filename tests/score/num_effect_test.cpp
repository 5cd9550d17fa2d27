// Animated number changes: counting up in steps with its messages, and the pop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "score/digit_templates.h"
#include "score/game_score_script.h"
#include "score/num_effect.h"
#include "support/engine_fixture.h"

namespace {

// Records each message with the row's number at that moment.
struct Page : rw::Behaviour {
  // Takes the address of the fixture's pointer, not the row, because the pointer is filled in
  // after this object is built. It is read when a message arrives and must be set by then.
  explicit Page(const GameScoreScript** row) {
    for (const char* name : {"Step", "Done"})
      OnMessage(name, [this, row, name](const rw::Value&) {
        // The number is read during the message, so "Step:105" proves that the row had already
        // moved on when the message was sent.
        got.push_back(std::string(name) + ":" + std::to_string((*row)->crrrentScore));
        times.push_back(gameObject()->engine().time());
      });
  }
  std::vector<std::string> got;
  std::vector<float> times;
};

class NumEffectTest : public rw::test::EngineTest {
 protected:
  NumEffectTest() {
    RegisterDigitTemplates(engine);
    row = MakeDigitRow(engine, nullptr, "row");
    row->wei = 4;
    row->init();
    page = engine.CreateObject("page")->AddBehaviour<Page>(&row_view);
    row_view = row;
    RunFrames(1);
  }
  // Parameters for a counting change that reports to the page by message name. An `add` of 0
  // leaves the step size to the effect.
  rw::TableRef Counting(int add) {
    return rw::ParamTable::Make({{"callback", "Done"},
                                 {"updateCallback", "Step"},
                                 {"callbackTarget", page->gameObject()},
                                 {"addNum", add}});
  }
  GameScoreScript* row;
  const GameScoreScript* row_view = nullptr;
  Page* page;
};

// The steps are 5, 5 and the remaining 2, so the count does not run past 112. "Done" follows one
// more interval after the last step, not together with it.
TEST_F(NumEffectTest, CountingTwelveByFiveStepsThenCallsBack) {
  row->setNumber(100);
  row->TweenToNumber(12, Counting(5));
  RunFor(1.2);
  EXPECT_EQ(page->got, (std::vector<std::string>{"Step:105", "Step:110", "Step:112", "Done:112"}));
  ASSERT_EQ(page->times.size(), 4u);
  // Messages come on frame boundaries, so a gap may miss 0.2 s by a frame; one and a half frames
  // at 60 a second are allowed.
  for (std::size_t i = 1; i < page->times.size(); ++i)
    EXPECT_NEAR(page->times[i] - page->times[i - 1], 0.2f, 1.5f / 60);
  EXPECT_FALSE(row->NumTween->isRunning());
  EXPECT_EQ(ErrorCount(), 0);
}

// The larger the amount, the shorter the interval: 0.2 s for 12, 0.02 s for 50, 0.01 s for 150. A
// given addNum replaces the step of 5 but leaves the interval alone.
TEST_F(NumEffectTest, StepIntervalAndSizeFollowThePendingAmount) {
  const struct {
    int amount, add;
    float interval;
    int step;
  } cases[] = {{12, 5, 0.2f, 5}, {50, 0, 0.02f, 5}, {150, 0, 0.01f, 5}, {150, 7, 0.01f, 7}};
  for (const auto& c : cases) {
    // Back to 0 with nothing pending, or the next amount would be added to the last case's number.
    row->ReInit(0);
    row->TweenToNumber(c.amount, Counting(c.add));
    auto* change = dynamic_cast<ChangeTweenNum*>(row->NumTween);
    ASSERT_NE(change, nullptr);
    EXPECT_FLOAT_EQ(change->DalayTime, c.interval) << c.amount;
    EXPECT_EQ(change->tmp_add, c.step) << c.amount;
    RunFor(5);
    // Holds for uneven steps too: 150 by 7 reaches 147 after 21 steps, and the last one adds 3.
    EXPECT_EQ(row->crrrentScore, c.amount);
  }
}

// Of the first 20, 10 are still pending when the second tween comes, so AddScore becomes 10 + 20 =
// 30 and the count ends at 40. The new delay holds back the old remainder as well.
TEST_F(NumEffectTest, SecondTweenAddsToThePendingAmountAfterItsDelay) {
  row->TweenToNumber(20, Counting(5));
  RunFor(0.5);  // two steps done
  EXPECT_EQ(row->crrrentScore, 10);
  rw::TableRef again = Counting(5);
  again->Set("delay", 0.6f);
  row->TweenToNumber(20, again);
  auto* change = dynamic_cast<ChangeTweenNum*>(row->NumTween);
  EXPECT_EQ(change->AddScore, 30);
  RunFor(0.5);
  EXPECT_EQ(row->crrrentScore, 10);  // still waiting
  RunFor(3);
  EXPECT_EQ(row->crrrentScore, 40);
  EXPECT_EQ(page->got.back(), "Done:40");
}

TEST_F(NumEffectTest, PopShowsAtOnceAndEndsAtScaleOne) {
  // Selects the effect, so it has to be set before TweenToNumber() starts one.
  row->Effect_Link = "SaleTweenNum";
  row->TweenToNumber(77, rw::ParamTable::Make({{"SaleDelay", 0.1f}}));
  EXPECT_EQ(row->crrrentScore, 77);
  float top = 0;
  for (int i = 0; i < 45; ++i) {
    RunFrames(1, 45);  // the last pose of the shrink is then clearly above 1
    // The peak is sampled once a frame and can fall between two frames, hence a range of 1.45 to
    // 1.5 and not one exact value.
    top = std::max(top, row->gameObject()->localScale().x);
  }
  EXPECT_GT(top, 1.45f);
  EXPECT_LE(top, 1.5f);
  EXPECT_EQ(row->gameObject()->localScale(), (rw::Vec3{1, 1, 1}));
  EXPECT_FALSE(row->NumTween->isRunning());
  row->ReInit(5);  // a pop has nothing to re-initialise
  EXPECT_EQ(row->crrrentScore, 77);
}

TEST_F(NumEffectTest, ReInitWithoutEffectOrWhileCounting) {
  row->ReInit(33);
  EXPECT_EQ(row->crrrentScore, 33);
  row->TweenToNumber(50, Counting(5));
  RunFor(0.3);
  // Drops the pending amount as well as setting the number. The further second of running would
  // reveal a step that was left over.
  row->ReInit(7);
  EXPECT_EQ(row->crrrentScore, 7);
  RunFor(1);
  EXPECT_EQ(row->crrrentScore, 7);  // nothing pending any more
}

TEST_F(NumEffectTest, DisposingTheRowTakesTheEffectAlong) {
  // The row goes before a frame has run, so neither a step nor the final message may reach the
  // page.
  row->TweenToNumber(50, Counting(5));
  row->Dispose();
  RunFor(1);
  EXPECT_EQ(engine.object_count(), 1u);  // the page
  EXPECT_TRUE(page->got.empty());
}

}  // namespace
