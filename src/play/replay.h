#pragma once
// A run played again from its record alone, without a page, a window, a
// renderer or sound: the figure and the segments' collision areas
// (segment_table.h) on an engine of its own, stepped as the play page
// steps them (RunWorld), the record's shots at their steps. The service
// verifies posted runs with it, on several threads at once: each thread
// has its own current engine and aim point, so replays side by side share
// nothing.

#include <string>

#include "play/run_record.h"

struct ReplayOutcome {
  int steps = 0;          // game steps played
  int score = 0;          // the score at the last of them
  bool ended = false;     // the run ended (fell, or reached its record's last step)
  std::string end_state;  // EndStateHash of the figure when it ended
};

// Plays `record` until its run ends or `step_budget` steps have gone
// (then `ended` is false).
ReplayOutcome ReplayRun(const RunRecord& record, int step_budget);
