// StaticDefaults: a reset puts back the values the statics started the
// program with, whatever happened to them since.
#include "engine/static_defaults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Counters {
  static int lives;
  static float speed;
  static float half_speed;  // computed from another static at start-up
  static std::string name;
  static std::vector<int> free_ids;
};

int Counters::lives = 3;
float Counters::speed = 2.5f;
float Counters::half_speed = Counters::speed / 2;
std::string Counters::name = "start";
std::vector<int> Counters::free_ids = {0, 1, 2};

const rw::StaticDefaults kStart(Counters::lives, Counters::speed, Counters::half_speed,
                                Counters::name, Counters::free_ids);

TEST(StaticDefaults, RestoreWritesBackEveryStartValueAndCanRunAgain) {
  for (int round = 0; round < 2; ++round) {
    Counters::lives = -1;
    Counters::speed = 9;
    Counters::half_speed = 0;
    Counters::name = "changed";
    Counters::free_ids.clear();
    kStart.Restore();
    EXPECT_EQ(Counters::lives, 3);
    EXPECT_EQ(Counters::speed, 2.5f);
    EXPECT_EQ(Counters::half_speed, 1.25f);
    EXPECT_EQ(Counters::name, "start");
    EXPECT_EQ(Counters::free_ids, (std::vector<int>{0, 1, 2}));
  }
}

}  // namespace
