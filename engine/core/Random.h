#pragma once

#include <cstdint>
#include <random>

namespace engine
{

// The game's one seedable generator. Same seed, same sequence, on every machine: the
// distributions are written out here rather than taken from the standard library, whose
// results differ between implementations.
class Random
{
public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }

  void Seed(uint64_t seed);
  uint64_t Seed() const { return _seed; }

  uint64_t NextU64();
  // Uniform in [0, 1).
  float Value();
  // Uniform integer in [min, maxExclusive); min when the range is empty.
  int Range(int min, int maxExclusive);
  // Uniform float in [min, max].
  float Range(float min, float max);
  // Uniform integer in [min, max], both ends included.
  int RangeInclusive(int min, int max);

private:
  uint64_t _seed = 1;
  std::mt19937_64 _engine;
};

} // namespace engine
