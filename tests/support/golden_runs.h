#pragma once
// Recorded runs (tests/game/runs: five taps by hand; the playability bot's
// seed 7 cut after one and after five minutes) and where they ended when
// they were played: the score and the end state, a hash of every point of
// the figure and its ropes (EndStateHash). The game's replay, the
// simulation alone on native threads and the browser build's simulation
// under node all check these values. A change of the step's rules or
// numbers shows in all three; it then needs a new simulation version.

namespace rw::test {

struct GoldenRun {
  const char* file;  // in tests/game/runs
  int score;
  const char* end_state;
};

inline constexpr GoldenRun kGoldenRuns[] = {
    {"five_taps.txt", 394, "29d6d6bde56958d0"},
    {"bot_seed7_1min.txt", 8664, "931a8f65845d1818"},
    {"bot_seed7_5min.txt", 46480, "e5954135892b425b"},
};

}  // namespace rw::test
