#pragma once
// What the game records of a run, enough to play it again exactly: the
// simulation's version, the random generator's state when the run began,
// and each rope shot by its game step and its target (design units), plus
// the steps and the score it came to. As one line of text:
//
//   rwrun1 <state a> <state b> <steps> <score> <step>:<x>:<y> ...
//
// the state in 16 hex digits each, x and y as the 8 hex digits of their
// float bits (exact on every build), steps counted from 1. A record names
// its version; another version's record is not played.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/random.h"

class Human;

// FNV-1a over the bits of every point of the figure and its ropes (x, y
// and the previous x, y), as 16 hex digits: the run's end state.
std::string EndStateHash(const Human& human);

struct RunRecord {
  // Raised whenever the step's rules or numbers change, so that older
  // records are refused rather than played wrong.
  static constexpr int kSimulationVersion = 1;
  static constexpr std::size_t kMaxBytes = 65536;
  static constexpr int kMaxSteps = 20 * 60 * 60 * 2;  // two hours of steps at 60 a second

  struct Shot {
    int step = 0;
    float x = 0, y = 0;
  };
  rw::Random::State start;
  int steps = 0;
  int score = 0;
  std::vector<Shot> shots;

  std::string Format() const;
  // The record, or nothing with `why` set (too long, another version,
  // malformed, shots out of order or past the end).
  static std::optional<RunRecord> Parse(const std::string& text, std::string& why);
};
