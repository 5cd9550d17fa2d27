/*
 * Runs an interval timer on a virtual clock and checks when its messages arrive and what they
 * carry. The timer sits on one object and sends named messages to a second one, where a Recorder
 * keeps the engine time and argument of each call. Due times are counted from first_step, the
 * first frame after a start, because the timer begins measuring there and not at the call that
 * starts it. Frame times are exact in binary, so recorded times can be compared with plain
 * equality.
 */
#include "stage/interval_timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace {

// 16 frames per second: frame times are exact in binary, so "the first
// frame at least T after" is one definite frame.
constexpr double kFps = 16;
constexpr float kFrame = 1.0f / 16;

// The percent is copied when the message arrives because the argument is a shared table that the
// timer goes on changing; read later, it would show only the last value.
struct Call {
  std::string name;
  float time;
  rw::Value arg;
  float percent;  // "Percent" of a table argument when the call came, or -1
};

// Records every message it is sent, with the engine time.
struct Recorder : rw::Behaviour {
  explicit Recorder(std::vector<std::string> names) {
    for (auto& n : names)
      OnMessage(n, [this, n](const rw::Value& arg) {
        const rw::TableRef t = arg.AsTable();
        const float percent = t ? t->Get("Percent").AsFloat(-1) : -1;
        calls.push_back({n, gameObject()->engine().time(), arg, percent});
      });
  }
  std::vector<float> TimesOf(const std::string& name) const {
    std::vector<float> out;
    for (const auto& c : calls)
      if (c.name == name) out.push_back(c.time);
    return out;
  }
  std::vector<Call> calls;
};

// Target and timer are separate objects, so a test can destroy the target and see what the timer
// does next. The statics are reset first so that ID counts from this fixture's timer.
class IntervalTimerTest : public rw::test::EngineTest {
 protected:
  IntervalTimerTest() {
    IntervalTimer::ResetStatics();
    target = engine.CreateObject("target");
    recorder = target->AddBehaviour<Recorder>(std::vector<std::string>{"Tick", "Done"});
    timer = engine.CreateObject("Timer_1")->AddBehaviour<IntervalTimer>();
    RunFrames(1, kFps);  // engine time 0 would read as "not started"
  }
  rw::GameObject* target;
  Recorder* recorder;
  IntervalTimer* timer;
};

TEST_F(IntervalTimerTest, OneTimeFiresOnceOnTheFirstDueFrame) {
  auto para = rw::ParamTable::Make({{"k", 7}});
  timer->StartIntervalOneTime("Done", para, target, 0.3f, 0);
  EXPECT_FLOAT_EQ(timer->GetOnTimeLeftTime(), 0.3f);  // before its first step
  const float first_step = engine.time() + kFrame;
  RunFrames(2, kFps);
  EXPECT_FLOAT_EQ(timer->GetOnTimeLeftTime(), 0.3f - kFrame);
  RunFrames(20, kFps);
  EXPECT_EQ(recorder->TimesOf("Done"), (std::vector<float>{first_step + 5 * kFrame}));  // 0.3125
  EXPECT_EQ(recorder->calls[0].arg.AsTable(), para);
  EXPECT_FALSE(timer->isRunning());
  EXPECT_EQ(timer->GetOnTimeLeftTime(), 0);
  EXPECT_EQ(ErrorCount(), 0);
}

// The calls come 1.5625, 2.0625 and 2.5625 s after the first step. A fourth would be due at
// 3.0625, past the last of the 48 frames at 2.9375.
TEST_F(IntervalTimerTest, DelayThenLoopMeasuresFromEachCall) {
  const float first_step = engine.time() + kFrame;
  timer->StartIntervalLoop("Tick", nullptr, target, 0.5f, 1);
  RunFor(3, kFps);
  // Delay over at first_step + 1; counting starts one frame later.
  const float start = first_step + 1 + kFrame;
  EXPECT_EQ(recorder->TimesOf("Tick"),
            (std::vector<float>{start + 0.5f, start + 1.0f, start + 1.5f}));
  EXPECT_TRUE(recorder->calls[0].arg.IsNone());
}

// With no interval given, the loop calls on each frame until its 2 s are over. Completion got no
// table of its own, so it arrives with the loop's table, which still holds the last percent.
TEST_F(IntervalTimerTest, LimitedLoopReportsRisingPercentThenCompletesWithTheSameTable) {
  auto para = rw::ParamTable::Make();
  timer->StartIntervalLoopInTimer("Tick", para, target, "Done", nullptr, 2, 0);
  RunFor(3, kFps);
  std::vector<float> percents;
  for (const auto& c : recorder->calls)
    if (c.name == "Tick") percents.push_back(c.percent);
  ASSERT_EQ(percents.size(), 32u);  // 2 s of frames at 16 fps
  EXPECT_EQ(percents.front(), 0);
  for (std::size_t i = 1; i < percents.size(); ++i) EXPECT_GT(percents[i], percents[i - 1]);
  EXPECT_LT(percents.back(), 1);
  ASSERT_EQ(recorder->TimesOf("Done").size(), 1u);
  EXPECT_EQ(recorder->calls.back().arg.AsTable(), para);
  EXPECT_FLOAT_EQ(para->Get("Percent").AsFloat(), percents.back());
  EXPECT_FALSE(timer->isRunning());
}

// The pause lasts 10 s, so the firing moves from 1 s after the first step to 11 s after it.
TEST_F(IntervalTimerTest, PauseShiftsTheNextFiring) {
  timer->StartIntervalOneTime("Done", nullptr, target, 1, 0);
  const float first_step = engine.time() + kFrame;
  RunFor(0.5, kFps);
  timer->PauseTimer();
  RunFor(10, kFps);
  timer->ResumeTimer();
  RunFor(2, kFps);
  EXPECT_EQ(recorder->TimesOf("Done"), (std::vector<float>{first_step + 1 + 10}));
}

// No start time exists yet when the pause comes, so there is nothing to shift. The full second is
// counted from the first step after the resume.
TEST_F(IntervalTimerTest, PauseBeforeTheFirstStepDoesNotFireEarly) {
  RunFor(5, kFps);
  timer->StartIntervalOneTime("Done", nullptr, target, 1, 0);
  timer->PauseTimer();
  RunFor(1, kFps);
  timer->ResumeTimer();
  const float first_step = engine.time() + kFrame;
  RunFor(2, kFps);
  EXPECT_EQ(recorder->TimesOf("Done"), (std::vector<float>{first_step + 1}));
}

TEST_F(IntervalTimerTest, ZeroIntervalLoopFiresEveryFrameAndFallsBackToItsOwnObject) {
  auto* own = timer->gameObject()->AddBehaviour<Recorder>(std::vector<std::string>{"Tick"});
  timer->StartIntervalLoop("Tick", nullptr, target, 0, 0);
  RunFrames(3, kFps);
  EXPECT_EQ(recorder->calls.size(), 3u);
  // Destruction takes effect during the next frame, so of the three frames that follow the first
  // still reaches the target and the other two go to the timer's own object.
  engine.Destroy(target);
  RunFrames(3, kFps);
  EXPECT_EQ(own->calls.size(), 2u);  // the frame that destroys the target still sent to it
  EXPECT_EQ(ErrorCount(), 0);
}

// The one recorded call is from the frame before the clear. The unnamed timer still runs out its
// 0.1 s and stops, without a message or an error.
TEST_F(IntervalTimerTest, ClearStopsAndAnUnnamedTimerSendsNothing) {
  timer->StartIntervalLoop("Tick", nullptr, target, 0, 0);
  RunFrames(1, kFps);
  timer->ClearInterval();
  EXPECT_FALSE(timer->isRunning());
  timer->StartIntervalOneTime("", nullptr, target, 0.1f, 0);
  RunFor(1, kFps);
  EXPECT_FALSE(timer->isRunning());
  EXPECT_EQ(recorder->calls.size(), 1u);
  EXPECT_EQ(ErrorCount(), 0);
}

// Changing a key moves it to the end of the table: items begin as a, b and end with a last. A
// missing key, or a timer with no parameters yet, reads as none.
TEST_F(IntervalTimerTest, CompletionParametersAndIds) {
  EXPECT_EQ(IntervalTimer::ID, 1);
  engine.CreateObject("Timer_2")->AddBehaviour<IntervalTimer>();
  EXPECT_EQ(IntervalTimer::ID, 2);

  EXPECT_TRUE(timer->GetCompleteParavalue("a").IsNone());
  auto para = rw::ParamTable::Make({{"a", 1}, {"b", 2}});
  timer->StartIntervalOneTime("Done", para, target, 0.1f, 0);
  timer->ChangeCompletePara("a", 5);
  EXPECT_EQ(timer->GetCompleteParavalue("a").AsInt(), 5);
  EXPECT_EQ(para->items().back().first, "a");
  EXPECT_TRUE(timer->GetCompleteParavalue("zz").IsNone());
}

// The loop would fire on its first step, so an empty record shows that Dispose stops it before
// that step.
TEST_F(IntervalTimerTest, DisposeDestroysTheTimerObject) {
  const rw::ObjectRef ref = timer->gameObject()->ref();
  timer->StartIntervalLoop("Tick", nullptr, target, 0, 0);
  timer->Dispose();
  RunFrames(1, kFps);
  EXPECT_EQ(engine.Resolve(ref), nullptr);
  EXPECT_TRUE(recorder->calls.empty());
}

}  // namespace
