/*
 * Draws every number from one 64-bit Mersenne Twister, so results depend on the seed and on the
 * order of calls.
 */
#include "engine/core/Random.h"

namespace engine
{

void Random::Seed(uint64_t seed)
{
  _seed = seed;
  _engine.seed(seed);
}

uint64_t Random::NextU64()
{
  return _engine();
}

float Random::Value()
{
  // 24 random bits give every float in [0, 1) with a 2^-24 step.
  return static_cast<float>(NextU64() >> 40) / static_cast<float>(1u << 24);
}

int Random::Range(int min, int maxExclusive)
{
  // An empty range returns without drawing, so the sequence does not advance.
  if (maxExclusive <= min)
    return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Rejection sampling keeps the draw unbiased.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  // The limit is a multiple of span, making each remainder equally likely: for a span of 6,
  // UINT64_MAX % 6 is 3 and the top four values are redrawn.
  uint64_t r;
  do
  {
    r = NextU64();
  } while (r >= limit);
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float Random::Range(float min, float max)
{
  return min + (max - min) * Value();
}

int Random::RangeInclusive(int min, int max)
{
  if (max < min)
    return min;
  return Range(min, max + 1);
}

} // namespace engine
