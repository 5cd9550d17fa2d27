#include "data/level_config.h"

int LevelConfig::curentPageMaxIndex = 1;
int LevelConfig::min_level = 0;
int LevelConfig::total_level = 0;
int LevelConfig::unlock_level = 1000;
int LevelConfig::before_level = -1;
int LevelConfig::current_level = -1;
int LevelConfig::map_num = 1;

void LevelConfig::ResetStatics() {
  curentPageMaxIndex = 1;
  min_level = 0;
  total_level = 0;
  unlock_level = 1000;
  before_level = -1;
  current_level = -1;
  map_num = 1;
}
