#pragma once
// Level counters of the framework; this game has no levels and reads only unlock_level.

struct LevelConfig {
  static int curentPageMaxIndex;
  static int min_level;
  static int total_level;
  static int unlock_level;
  static int before_level;
  static int current_level;
  static int map_num;

  static void ResetStatics();
};
