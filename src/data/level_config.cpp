/*
 * Defines the level counters with their start values and hands them to a StaticDefaults object,
 * through which ResetStatics restores them.
 */
#include "data/level_config.h"

#include "engine/static_defaults.h"

int LevelConfig::curentPageMaxIndex = 1;
int LevelConfig::min_level = 0;
int LevelConfig::total_level = 0;
int LevelConfig::unlock_level = 1000;
int LevelConfig::before_level = -1;
int LevelConfig::current_level = -1;
int LevelConfig::map_num = 1;

// A counter added above must be listed here too, or ResetStatics leaves it unchanged.
const rw::StaticDefaults kLevelStartValues(LevelConfig::curentPageMaxIndex, LevelConfig::min_level,
                                           LevelConfig::total_level, LevelConfig::unlock_level,
                                           LevelConfig::before_level, LevelConfig::current_level,
                                           LevelConfig::map_num);

void LevelConfig::ResetStatics() {
  kLevelStartValues.Restore();
}
