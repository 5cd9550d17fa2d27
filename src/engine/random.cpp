/*
 * Expands a seed into two state words, steps them for each draw and scales the 32-bit results into
 * ranges.
 */
#include "engine/random.h"

namespace rw {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
  // SplitMix advances seed itself, so the second call yields a different word.
  state_[0] = SplitMix(seed);
  state_[1] = SplitMix(seed);
}

std::uint32_t Random::NextU32() {
  // xorshift128+
  std::uint64_t s1 = state_[0];
  const std::uint64_t s0 = state_[1];
  state_[0] = s0;
  s1 ^= s1 << 23;
  state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
  return static_cast<std::uint32_t>((state_[1] + s0) >> 32);
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Scales by multiply and shift: for Range(0, 10), a draw of 2^31 gives 5.
  return static_cast<int>(min + static_cast<std::int64_t>((NextU32() * span) >> 32));
}

float Random::Range(float min, float max) {
  // A float holds 24 bits exactly, so unit stays below 1.
  const float unit = static_cast<float>(NextU32() >> 8) / static_cast<float>(1u << 24);
  return min + (max - min) * unit;
}

}  // namespace rw
