#pragma once
// The one seedable generator behind every random range in the game.
// Its own arithmetic (no std distributions), so a seed gives the same
// sequence on every compiler and on the web build.

#include <cstdint>

namespace rw {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);

  std::uint32_t NextU32();
  // Minimum inclusive, maximum exclusive; returns min when max <= min.
  int Range(int min, int max);
  // Minimum and maximum inclusive, as the engine's float range.
  float Range(float min, float max);

  // The whole state: a run that starts from it draws what it drew.
  struct State {
    std::uint64_t a = 0, b = 0;
  };
  State state() const { return {state_[0], state_[1]}; }
  void Restore(State s) {
    state_[0] = s.a;
    state_[1] = s.b;
  }

 private:
  std::uint64_t state_[2] = {0, 0};
};

}  // namespace rw
