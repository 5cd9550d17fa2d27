// RW_ASSERT: the engine's guards reach the replaceable handler, and the
// default one stops the program with the place and the message.
#include "engine/assert.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"

namespace rw {
namespace {

// Holds its own string copies, so the text outlives the failure record passed to the handler.
struct Caught {
  std::string condition, message;
};

// Throwing leaves the guarded function at the failed check, so the code behind it does not run.
void Throw(const AssertFailure& f) {
  throw Caught{f.condition, f.message};
}

class ThrowingHandler : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = SetAssertHandler(&Throw); }
  // Puts the earlier handler back, since the death test below needs the default one.
  void TearDown() override { SetAssertHandler(previous_); }

 private:
  AssertHandler previous_ = nullptr;
};

TEST_F(ThrowingHandler, DestroyingAnotherEnginesObjectIsCaughtBeforeItCorruptsEither) {
  Engine first;
  GameObject* object = first.CreateObject("kept");
  {
    Engine second;
    try {
      second.Destroy(object);
      FAIL() << "no assertion";
    } catch (const Caught& c) {
      EXPECT_EQ(c.condition, "object->engine_ == this");
      EXPECT_NE(c.message.find("engine that made it"), std::string::npos);
    }
  }
  // Runs after the second engine is gone, so its destruction must not have touched the object
  // either.
  EXPECT_EQ(first.Resolve(object->ref()), object);
  first.RunFrame(0);
  EXPECT_EQ(first.object_count(), 1u);
}

TEST_F(ThrowingHandler, AHeldConditionCallsNoHandler) {
  int evaluated = 0;
  // A macro that evaluated its condition twice would leave 2 here.
  RW_ASSERT(++evaluated == 1, "evaluated once");
  EXPECT_EQ(evaluated, 1);
}

TEST(AssertDeathTest, TheDefaultHandlerPrintsThePlaceAndAborts) {
  // The pattern accepts any line number, and the plus is escaped because it is a regex operator.
  EXPECT_DEATH(RW_ASSERT(1 + 1 == 3, "arithmetic holds"),
               "assert_test.cpp:[0-9]+: assertion failed: 1 \\+ 1 == 3: arithmetic holds");
}

}  // namespace
}  // namespace rw
