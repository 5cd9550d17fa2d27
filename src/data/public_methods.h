#pragma once
// Static utilities, among them the coarse clock of the once-per-period rules.

#include <vector>

#include "engine/value.h"

class publicMethods {
 public:
  // Coarse seconds of the local time: second + 60 minute + 3600 hour +
  // 86400 day-of-month + 2592000 month (1..12). Grows within a year; falls
  // back at a month's end and at a year's end.
  static int GetTimes();

  // Whether a period of `period` coarse seconds has passed since `last`.
  // A clock below `last` means the coarse clock has wrapped (a new month or
  // year), so at least one period has passed.
  static bool PeriodPassed(int now, int last, int period) {
    return now < last || now - last >= period;
  }

  // min + an engine random int in [0, max - min).
  static int getRandom(int min, int max);
  // The elements of TmpAry in random order; TmpAry ends empty.
  static std::vector<rw::Value> RandomArray(std::vector<rw::Value>& TmpAry);
  // Element [rowIndex][colIndex]; with check, an index out of range gives def.
  static int Get2AryInt(const std::vector<std::vector<int>>& tmpAry, int rowIndex, int colIndex,
                        bool check, int def);
  // Sets element [rowIndex][colIndex]; with check, out-of-range indices do nothing.
  static void Set2AryInt(std::vector<std::vector<int>>& tmpAry, int rowIndex, int colIndex,
                         int Value, bool check);
};
