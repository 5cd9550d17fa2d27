// The golden runs replayed by the browser build's simulation: this file,
// compiled by emscripten with the simulation alone (rw_sim) and run under
// node by replay_node.test.js, plays each run of tests/game/runs from its
// record and checks that it ends at the golden score and end state, the
// values the native tests check (tests/support/golden_runs.h).
// Usage: node replay_golden.js RUNS_FOLDER

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "play/replay.h"
#include "support/golden_runs.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: replay_golden RUNS_FOLDER\n");
    return 2;
  }
  int wrong = 0;
  for (const rw::test::GoldenRun& g : rw::test::kGoldenRuns) {
    std::ifstream in(std::string(argv[1]) + "/" + g.file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    const auto record = RunRecord::Parse(text.str(), why);
    if (!record) {
      std::printf("%s: not played: %s\n", g.file, why.c_str());
      ++wrong;
      continue;
    }
    const ReplayOutcome out = ReplayRun(*record, RunRecord::kMaxSteps);
    const bool right = out.ended && out.steps == record->steps && out.score == g.score &&
                       out.end_state == g.end_state;
    std::printf("%s: step %d, score %d, end state %s%s\n", g.file, out.steps, out.score,
                out.end_state.c_str(), right ? "" : " (wrong)");
    if (!right) {
      std::printf("%s: golden: step %d, score %d, end state %s\n", g.file, record->steps, g.score,
                  g.end_state);
      ++wrong;
    }
  }
  return wrong == 0 ? 0 : 1;
}
