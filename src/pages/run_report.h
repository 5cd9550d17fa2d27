#pragma once
// What the --report output needs to know beyond the scene itself: the score
// of the last run that ended, which the play page hands over at game over.

#include <optional>
#include <string>

class RunReport {
 public:
  // The play page calls this once per run, when the run ends.
  static void RunEnded(int score) { last_score = score; }
  static std::optional<int> last_score;
  // Why the "replay" setting's run was not played ("" when it was or
  // there was none).
  static std::string replay_refused;
  // The last run's end state (play/run_record.h, EndStateHash).
  static std::string end_state;
  static void ResetStatics() {
    last_score.reset();
    replay_refused.clear();
    end_state.clear();
  }
};
