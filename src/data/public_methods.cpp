/*
 * Small helpers over the local clock, the engine's random source and two-dimensional int tables.
 */
#include "data/public_methods.h"

#include "engine/engine.h"
#include "platform/local_time.h"

int publicMethods::GetTimes() {
  const rw::LocalTime t = rw::LocalNow();
  // A month counts as 30 days, so midnight on 31 January and on 1 February both give 5270400. The
  // largest result, 33868799, fits an int.
  return t.second + 60 * t.minute + 3600 * t.hour + 86400 * t.day + 2592000 * t.month;
}

int publicMethods::getRandom(int min, int max) {
  // The upper bound is left out: 3 and 6 give 3, 4 or 5.
  return min + rw::Engine::Current().RandomRange(0, max - min);
}

std::vector<rw::Value> publicMethods::RandomArray(std::vector<rw::Value>& TmpAry) {
  std::vector<rw::Value> out;
  // The count is taken first because TmpAry shrinks with each pick, which also keeps an element
  // from being drawn twice.
  const std::size_t count = TmpAry.size();
  for (std::size_t i = 0; i < count; ++i) {
    const int pick = rw::Engine::Current().RandomRange(0, static_cast<int>(TmpAry.size()));
    out.push_back(TmpAry[static_cast<std::size_t>(pick)]);
    TmpAry.erase(TmpAry.begin() + pick);
  }
  return out;
}

int publicMethods::Get2AryInt(const std::vector<std::vector<int>>& tmpAry, int rowIndex,
                              int colIndex, bool check, int def) {
  if (check) {
    if (rowIndex < 0 || static_cast<std::size_t>(rowIndex) >= tmpAry.size()) return def;
    const auto& row = tmpAry[static_cast<std::size_t>(rowIndex)];
    if (colIndex < 0 || static_cast<std::size_t>(colIndex) >= row.size()) return def;
  }
  // Without check, a bad index throws std::out_of_range; a negative one turns into a huge size_t
  // and throws too.
  return tmpAry.at(static_cast<std::size_t>(rowIndex)).at(static_cast<std::size_t>(colIndex));
}

void publicMethods::Set2AryInt(std::vector<std::vector<int>>& tmpAry, int rowIndex, int colIndex,
                               int Value, bool check) {
  if (check) {
    if (rowIndex < 0 || static_cast<std::size_t>(rowIndex) >= tmpAry.size()) return;
    const auto& row = tmpAry[static_cast<std::size_t>(rowIndex)];
    if (colIndex < 0 || static_cast<std::size_t>(colIndex) >= row.size()) return;
  }
  tmpAry.at(static_cast<std::size_t>(rowIndex)).at(static_cast<std::size_t>(colIndex)) = Value;
}
