// Preference helpers, high scores, gems, the unlock level and the coarse clock.

#include "data/game_data.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "data/game_config.h"
#include "data/public_methods.h"
#include "support/data_fixture.h"

namespace rw::test {
namespace {

class GameDataTest : public DataTest {
 protected:
  // The score lists must exist before a test body indexes HIGHSCORE, so they are built here for
  // each test.
  GameDataTest() { GameData::InitAry(); }
};

TEST_F(GameDataTest, PreferenceHelpersSubstituteTheirDefaults) {
  prefs->SetInt("neg", -3);
  prefs->SetInt("zero", 0);
  prefs->SetInt("five", 5);
  prefs->SetString("text", "abc");
  prefs->SetString("empty", "");
  prefs->SetInt("number", 4);
  struct IntCase {
    const char* key;
    // With 7 as the default, a stored 0 or -3 reads as 7 just like a missing key, so callers
    // cannot tell a saved zero from nothing saved. A value stored as the other type also gives the
    // default.
    int expected;
  } ints[] = {{"neg", 7}, {"zero", 7}, {"five", 5}, {"absent", 7}, {"text", 7}};
  for (const auto& c : ints) EXPECT_EQ(GameData::ReadIntPrefs(c.key, 7), c.expected) << c.key;
  struct StringCase {
    const char* key;
    std::string expected;
  } strings[] = {{"text", "abc"}, {"empty", "dflt"}, {"absent", "dflt"}, {"number", "dflt"}};
  for (const auto& c : strings)
    EXPECT_EQ(GameData::ReadStringPrefs(c.key, "dflt"), c.expected) << c.key;
}

TEST_F(GameDataTest, HighScoresMergeWithTheStoreAndNeverFall) {
  // Each case sets the stored and in-memory best apart, optionally saves, then checks both sides.
  // With 100 stored and 400 in memory, the save without a score writes 400, so the larger of the
  // two wins in either direction.
  struct Case {
    const char* name;
    int stored;  // -1: nothing stored
    int memory;
    int run_score;  // -1: saveHighSore(0, submit); -2: no save, only the read
    int expect_best;
    int expect_stored;  // -1: nothing stored
  } cases[] = {
      {"first run reads 0 and writes nothing", -1, 0, -2, 0, -1},
      {"stored best is merged into memory", 500, 0, -2, 500, 500},
      {"a lower run keeps the stored best", 500, 0, 300, 500, 500},
      {"a higher run becomes the best", 500, 0, 800, 800, 800},
      {"memory above the store is written back by the plain save", 100, 400, -1, 400, 400},
      {"the first run's score is stored", -1, 0, 120, 120, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs->DeleteAll();
    GameData::InitAry();
    if (c.stored >= 0) prefs->SetInt("HIGHSCORES_0", c.stored);
    // Set after InitAry, which would otherwise put the list back to its starting 0.
    GameData::HIGHSCORE[0] = c.memory;
    if (c.run_score == -1) GameData::saveHighSore(0, false);
    if (c.run_score >= 0) GameData::saveHighSore(0, c.run_score, false);
    // The read comes before the store is checked, so the first case also proves that asking for a
    // best of 0 creates no entry.
    EXPECT_EQ(GameData::getHighScore(0), c.expect_best);
    const auto stored = prefs->GetInt("HIGHSCORES_0");
    if (c.expect_stored < 0) {
      EXPECT_FALSE(stored);
    } else {
      EXPECT_EQ(stored, c.expect_stored);
    }
  }
}

TEST_F(GameDataTest, ScoreOperationsBeforeTheListsExistFailCleanly) {
  GameData::ResetStatics();
  EXPECT_THROW(GameData::getHighScore(0), std::out_of_range);
  GameData::InitAry();
  // InitAry makes a single score slot, so index 1 is already out of range and must throw.
  EXPECT_THROW(GameData::getHighScore(1), std::out_of_range);
}

TEST_F(GameDataTest, SaveGemNumStoresTheCountAndOnlyEverSetsTheChangeFlag) {
  GameConfig::GemsNum = 9;
  GameData::SaveGemNum(false);
  EXPECT_FALSE(GameConfig::GemChange);
  GameData::SaveGemNum(true);
  // A save with false after one with true must leave the flag raised, or a pending gem change
  // would be lost.
  GameData::SaveGemNum(false);
  EXPECT_TRUE(GameConfig::GemChange);
  EXPECT_EQ(prefs->GetInt("GemNum"), 9);
}

// Positions count from zero: in "3|0|5|0" the last positive part is at 2, giving 4. Zeros before
// it do not matter, and with no positive part the result is -1.
TEST_F(GameDataTest, UnlockLevelIsThePositionOfTheLastPositivePartPlusTwo) {
  struct Case {
    const char* data;
    int expected;
  } cases[] = {{"3|0|5|0", 4}, {"0|0", -1}, {"", -1}, {"7", 2}, {"0|-4|1", 4}, {"-1", -1}};
  for (const auto& c : cases) EXPECT_EQ(GameData::GetUnlockLevel(c.data), c.expected) << c.data;
  // Every part must be a whole number that fits an int. An empty text is accepted, but an empty
  // part beside a separator is not.
  for (const char* bad : {"3|x|5", "3||5", "3|", "1.5", "99999999999", " 3", "+"})
    EXPECT_THROW(GameData::GetUnlockLevel(bad), std::invalid_argument) << bad;
}

TEST_F(GameDataTest, CoarseClockCountsMonthsAsThirtyDaysAndFallsBackAtAMonthsEnd) {
  SetNow({2024, 1, 1, 0, 0, 0});
  // One month of 2592000 plus one day of 86400 makes 2678400.
  EXPECT_EQ(publicMethods::GetTimes(), 2678400);
  SetNow({2024, 1, 31, 23, 59, 59});
  const int end_of_january = publicMethods::GetTimes();
  EXPECT_EQ(end_of_january, 59 + 60 * 59 + 3600 * 23 + 86400 * 31 + 2592000);
  SetNow({2024, 2, 1, 0, 0, 0});
  // January 31 ends at 5356799 while February 1 starts at 5270400, so the clock drops by 86399 and
  // code comparing two readings must expect a negative difference.
  EXPECT_GT(end_of_january, publicMethods::GetTimes());
}

}  // namespace
}  // namespace rw::test
