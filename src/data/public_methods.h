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

  // The once-per-period rules: where the coarse clock `now` stands against
  // a period of `period` coarse seconds from the stored time `last`. The
  // clock goes back at every month's end (by up to 23 hours after a 31st),
  // at a year's end (by eleven months) and at a daylight-saving change:
  // ClockWentBack, for which the caller stores `now`, so the period counts
  // from there and the rule waits at most one period (neither a lock-out
  // of months nor a second prompt minutes after the first).
  enum class PeriodState { Waiting, Passed, ClockWentBack };
  static PeriodState CheckPeriod(int now, int last, int period) {
    if (now < last) return PeriodState::ClockWentBack;
    return now - last >= period ? PeriodState::Passed : PeriodState::Waiting;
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
