#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

// Coin and counter arithmetic that never wraps: computed in 64 bits and saturated to
// [0, INT_MAX]. Every coin computation of the game (balance plus a reward, a reward times its
// multiplier, a gift, a price paid) and every counter the save holds goes through these.
namespace Coins
{
inline constexpr int kMax = INT_MAX;

constexpr int Saturate(int64_t value)
{
  return static_cast<int>(std::clamp<int64_t>(value, 0, kMax));
}

constexpr int Add(int amount, int more)
{
  return Saturate(int64_t{amount} + more);
}

constexpr int Subtract(int amount, int less)
{
  return Saturate(int64_t{amount} - less);
}

constexpr int Multiply(int amount, int factor)
{
  return Saturate(int64_t{amount} * factor);
}

// One more of a saved counter (levels played, stages played, floors, unit stages).
constexpr void Increment(int& counter)
{
  counter = Add(counter, 1);
}
} // namespace Coins
