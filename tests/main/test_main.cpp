// The main of every test executable: GoogleTest's, plus the check that
// fails a test for each error line it logged without expecting it.
#include <gtest/gtest.h>

#include "data/game_settings.h"
#include "support/log_check.h"

namespace {

class LogCheckListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { rw::test::BeginLogCheck(); }
  // Listeners hear of a test's end in reverse order, so this runs before the
  // result printer and a failure added here is reported with the test.
  void OnTestEnd(const ::testing::TestInfo&) override { rw::test::EndLogCheck(); }
};

}  // namespace

int main(int argc, char** argv) {
  // As the game's own programs do first thing.
  RegisterGameSettings();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new LogCheckListener);
  return RUN_ALL_TESTS();
}
