// Digit rows: which digits show for a number, where the positions go for
// each alignment, leading zeros, resets, and rows that cannot be built.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "score/digit_templates.h"
#include "score/game_score.h"
#include "score/game_score_script.h"
#include "score/num.h"
#include "support/engine_fixture.h"

namespace {

// The digit templates go into the engine in the constructor, before a test body builds a row,
// since a row whose digit set has no template gets no sprites.
class DigitRowTest : public rw::test::EngineTest {
 protected:
  DigitRowTest() { RegisterDigitTemplates(engine); }

  // Builds a row at (x, 1.5) with `wei` positions. The fields are set before init() so that the
  // row is built from them. The height 1.5 is far from the 1000 at which hidden sprites are
  // parked, so Shown() can tell the two apart.
  GameScoreScript* Row(int wei, bool showAll, const std::string& align, float x = 0) {
    GameScoreScript* row = MakeDigitRow(engine, nullptr, "row");
    row->gameObject()->SetPosition({x, 1.5f, 0});
    row->wei = wei;
    row->showAll = showAll;
    row->align = align;
    row->init();
    return row;
  }

  // The digits on screen, highest position first, after checking that each
  // visible position has exactly its digit's sprite on it and every other
  // sprite far away.
  static std::string Shown(const GameScoreScript& row) {
    // A hidden sprite is expected at a world y of exactly 1000, which holds while the row has
    // scale 1. A scaled row moves its hidden digits elsewhere, so a test that scales one has to
    // read currentNum instead of calling this.
    std::string out;
    // NumList starts at the ones digit, so the reverse walk turns the positions 5, 0, 3 into
    // "305".
    for (auto it = row.NumList.rbegin(); it != row.NumList.rend(); ++it) {
      const Num& n = **it;
      const rw::Vec3 at = n.gameObject()->position();
      for (int d = 0; d < 10; ++d) {
        const rw::GameObject* sprite = n.NumberArray[static_cast<std::size_t>(d)].get();
        // For a position that is not visible this is false for all ten digits, so the whole set
        // must be parked.
        const bool on = n.visible && d == n.currentNum;
        EXPECT_EQ(sprite->position().y, on ? at.y : 1000.0f) << "digit " << d;
        if (on) {
          EXPECT_EQ(sprite->position().x, at.x);
        }
      }
      if (n.visible) out += static_cast<char>('0' + n.currentNum);
    }
    return out;
  }

  // World x of the first `count` positions relative to the row, ones digit first.
  static std::vector<float> Offsets(const GameScoreScript& row, int count) {
    // Subtracting the row's own x leaves just the layout, so the same offsets are expected
    // wherever the row stands. `count` must not exceed the size of NumList, because the index is
    // not checked.
    std::vector<float> out;
    const float x0 = row.gameObject()->position().x;
    for (int i = 0; i < count; ++i)
      out.push_back(row.NumList[static_cast<std::size_t>(i)]->gameObject()->position().x - x0);
    return out;
  }
};

// Positions are 0.5 apart and the ones digit is rightmost. Centred, the ones digit of n digits
// sits at 0.25 * (n - 1): 0.5 for 305 and 0.75 for 1000. With "left" the highest digit sits at
// 0.25, and with "right" the ones digit sits at -0.25. Spare positions do not count, so the layout
// has to change whenever the number of digits does.
TEST_F(DigitRowTest, ShowsNumbersAndPlacesThePositionsInUse) {
  struct Case {
    const char* what;
    int wei;
    bool showAll;
    const char* align;
    std::vector<int> numbers;  // set one after another
    std::string shown;
    std::vector<float> offsets;  // ones digit first
  };
  const std::vector<Case> cases = {
      {"zero centred", 5, false, "center", {0}, "0", {0}},
      {"inner zero", 5, false, "center", {305}, "305", {0.5f, 0, -0.5f}},
      {"even count centred", 5, false, "middle", {42}, "42", {0.25f, -0.25f}},
      {"down resets", 5, false, "center", {1000, 999}, "999", {0.5f, 0, -0.5f}},
      {"up needs no reset",
       5,
       false,
       "center",
       {999, 1000},
       "1000",
       {0.75f, 0.25f, -0.25f, -0.75f}},
      {"zeros stay inside",
       5,
       false,
       "center",
       {1000, 1001},
       "1001",
       {0.75f, 0.25f, -0.25f, -0.75f}},
      {"the same number again", 5, false, "center", {305, 305}, "305", {0.5f, 0, -0.5f}},
      {"a running score", 5, false, "center", {8, 9, 10, 11, 99, 100}, "100", {0.5f, 0, -0.5f}},
      {"down to fewer digits", 5, false, "center", {100, 99, 99}, "99", {0.25f, -0.25f}},
      {"leading zeros", 4, true, "center", {42}, "0042", {0.75f, 0.25f, -0.25f, -0.75f}},
      {"too many digits", 3, false, "center", {12345}, "345", {0.5f, 0, -0.5f}},
      {"left edge", 5, false, "left", {305}, "305", {1.25f, 0.75f, 0.25f}},
      {"right edge", 5, false, "right", {305}, "305", {-0.25f, -0.75f, -1.25f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The row stands at x = 1, not at the origin, so a layout that ignored the row's place would
    // give wrong offsets.
    GameScoreScript* row = Row(c.wei, c.showAll, c.align, 1.0f);
    // All numbers go to the same row, so each one starts from what the last one left behind. After
    // 1000, for example, 999 must hide the fourth position and centre the other three again.
    for (int n : c.numbers) row->setNumber(n);
    // The row keeps the whole number even when it cannot show it: 12345 in three positions shows
    // "345", but the score stays 12345.
    EXPECT_EQ(row->crrrentScore, c.numbers.back());
    EXPECT_EQ(Shown(*row), c.shown);
    // The expected list has one entry per digit in use, so the x of spare positions is not
    // compared; Shown() has already checked that they are hidden.
    const std::vector<float> got = Offsets(*row, static_cast<int>(c.offsets.size()));
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.offsets[i], 1e-5f) << i;
    row->Dispose();
    RunFrames(1);
  }
  // Dropping the high digits of a number that is too long is not logged as an error either.
  EXPECT_EQ(ErrorCount(), 0);
}

// The play page's row hangs under the moving camera and gets a number
// every step; a scaled row (a popping score) is laid out again.
TEST_F(DigitRowTest, AMovedRowKeepsItsLayoutAScaledOneIsLaidOutAgain) {
  GameScoreScript* row = Row(5, false, "center");
  row->setNumber(305);
  // The move comes between two numbers of the same length, so the positions must have travelled
  // with the row for the offsets to stay 0.5, 0, -0.5.
  row->gameObject()->SetPosition({2, 1.5f, 0});
  row->setNumber(306);
  EXPECT_EQ(Shown(*row), "306");
  std::vector<float> got = Offsets(*row, 3);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], 0.5f - 0.5f * i, 1e-5f) << i;
  // The scale alone would spread the positions to 1, 0, -1 in the world. The next setNumber() has
  // to bring them back to 0.5 apart, although the digit count is still three.
  row->gameObject()->SetLocalScale({2, 2, 1});
  row->setNumber(307);
  EXPECT_EQ(row->NumList[0]->currentNum, 7);  // (the hidden digits went twice as far away)
  got = Offsets(*row, 3);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], 0.5f - 0.5f * i, 1e-5f) << i;
}

// `p` counts from the ones digit and `count` is the number of digits in use. Right: -0.25 - 0.5 *
// p, so p = 3 gives -1.75. Left: 0.25 + 0.5 * (count - 1 - p), so the highest digit gets 0.25. Any
// other text tried here, the empty one included, is laid out as centred: p = 1 of 2 gives 0.25 -
// 0.5 = -0.25.
TEST_F(DigitRowTest, OffsetsForEachAlignment) {
  GameScoreScript* row = MakeDigitRow(engine, nullptr, "row");
  const struct {
    const char* align;
    int p, count;
    float x;
  } cases[] = {{"left", 0, 1, 0.25f},   {"left", 2, 3, 0.25f},   {"right", 0, 4, -0.25f},
               {"right", 3, 4, -1.75f}, {"center", 0, 1, 0},     {"center", 0, 3, 0.5f},
               {"center", 2, 3, -0.5f}, {"center", 0, 2, 0.25f}, {"center", 3, 4, -0.75f},
               {"", 1, 2, -0.25f}};
  for (const auto& c : cases) {
    // The row was not initialised and its alignment changes between calls, so the result must come
    // from the current `align` and the two arguments.
    row->align = c.align;
    EXPECT_FLOAT_EQ(row->getpositionX(c.p, c.count), c.x)
        << c.align << " " << c.p << "/" << c.count;
  }
}

// Without a SortName the sprites stay on layer "UI" with order 0. With one, both SortName and
// SortId reach the sprites. Digit 3 stands in for the ten digits of a position.
TEST_F(DigitRowTest, SortingLayerIsSetOnlyWhenNamed) {
  GameScoreScript* kept = MakeDigitRow(engine, nullptr, "kept");
  kept->wei = 1;
  kept->init();
  GameScoreScript* sorted = MakeDigitRow(engine, nullptr, "sorted");
  sorted->wei = 1;
  sorted->SortName = "Top";
  sorted->SortId = 7;
  sorted->Sale = 0.5f;
  sorted->init();
  const rw::GameObject* a = kept->NumList[0]->NumberArray[3].get();
  const rw::GameObject* b = sorted->NumList[0]->NumberArray[3].get();
  EXPECT_EQ(a->renderer()->sorting_layer, "UI");
  EXPECT_EQ(a->renderer()->sorting_order, 0);
  EXPECT_EQ(b->renderer()->sorting_layer, "Top");
  EXPECT_EQ(b->renderer()->sorting_order, 7);
  // Sale becomes the x and y scale of the digit sprite, and z is 0.
  EXPECT_EQ(b->localScale(), (rw::Vec3{0.5f, 0.5f, 0}));
}

// With no template for the set, the positions hold no sprites, and setNumber() must cope with
// empty NumberArrays instead of indexing into them.
TEST_F(DigitRowTest, OtherDigitSetCannotBeBuilt) {
  GameScoreScript* row = MakeDigitRow(engine, nullptr, "row");
  row->Name = "GoldNum";
  row->wei = 2;
  row->init();
  rw::test::ExpectErrorLine("no digit template 0 for the digit set 'GoldNum'");
  row->setNumber(42);
  EXPECT_TRUE(LogContains("no digit template"));
  for (const Num* n : row->NumList) EXPECT_TRUE(n->NumberArray.empty());
}

TEST_F(DigitRowTest, ScoreDisplayWrapsARow) {
  rw::GameObject* o = engine.CreateObject("score");
  GameScore* score = o->AddBehaviour<GameScore>();
  // The row has to be in place, with its `wei` set, before the display's init(): this test does
  // not initialise the row itself. It is created under the display's object, so disposing the
  // display must take the row along and leave the engine empty.
  score->Num = MakeDigitRow(engine, o, "row");
  score->Num->wei = 6;
  score->init();
  score->SetScore(1234);
  EXPECT_EQ(score->GetScore(), 1234);
  EXPECT_EQ(Shown(*score->Num), "1234");
  score->Dispose();
  RunFrames(1);
  EXPECT_EQ(engine.object_count(), 0u);
}

}  // namespace
