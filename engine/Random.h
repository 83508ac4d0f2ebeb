#pragma once
// Seeded random streams. Gameplay draws (colours, shuffles, targets) come from Gameplay(), so a
// game's outcome does not depend on how many frames were drawn; presentation jitter (shakes,
// particles) comes from Presentation().
#include <cstdint>

namespace eng {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  // Uniform integer in [min, maxExclusive); an empty range gives min.
  int Range(int min, int maxExclusive);
  // Uniform float in [min, max].
  float Range(float min, float max);
  // Uniform float in [0, 1).
  float Value();

  static Random& Gameplay();
  static Random& Presentation();
  // Seeds every global stream from one seed (each stream gets its own derived seed).
  static void SeedAll(uint64_t seed);
  // Puts every global stream back where a new process starts it, so a test in a long test
  // program draws what it draws when run on its own.
  static void ResetAll();

 private:
  uint64_t s_[4];
};

}  // namespace eng
