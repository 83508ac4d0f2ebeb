/*
 * Draws repeatable random numbers: Seed spreads one number over four state words, NextU32 advances
 * them, and the range and float draws build on it. Gameplay and Presentation are separate streams,
 * so a draw on one leaves the other unchanged.
 */
#include "engine/Random.h"

namespace eng {
namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
constexpr uint64_t kGameplayStart = 1, kPresentationStart = 2;
}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t x = seed;
  for (auto& s : s_) s = SplitMix(x);
}

uint32_t Random::NextU32() {
  // xoshiro256**
  const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return static_cast<uint32_t>(result >> 32);
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Widened to 64 bits because the span of two ints can exceed an int. For a span of 6 the limit
  // is 4294967292, so the top four values are redrawn.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Rejection keeps the draw uniform for any span.
  const uint64_t limit = (0x100000000ULL / span) * span;
  uint64_t v;
  do v = NextU32(); while (v >= limit);
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(v % span));
}

// 24 bits fit a float exactly, which keeps the largest result below 1.
float Random::Value() { return (NextU32() >> 8) * (1.0f / 16777216.0f); }

float Random::Range(float min, float max) {
  return min + (max - min) * ((NextU32() >> 8) * (1.0f / 16777215.0f));
}

Random& Random::Gameplay() {
  static Random r(kGameplayStart);
  return r;
}
Random& Random::Presentation() {
  static Random r(kPresentationStart);
  return r;
}
void Random::SeedAll(uint64_t seed) {
  // Odd for one stream, even for the other: seed 5 gives 11 and 12.
  Gameplay().Seed(seed * 2 + 1);
  Presentation().Seed(seed * 2 + 2);
}
void Random::ResetAll() {
  Gameplay().Seed(kGameplayStart);
  Presentation().Seed(kPresentationStart);
}

}  // namespace eng
