#pragma once

#include "platform/haptics/Haptics.h"

#include <cstdint>
#include <string_view>

// The top-level state of the game, driven by GameManager.
enum class GameState : int32_t
{
  None = 0,
  Loading = 1,
  Menu = 2,
  Gameplay = 3,
  Finish = 4,
};

std::string_view ToString(GameState state);

// Where interstitials may be requested; a configured value is a bit set of these (3: both).
enum class InterstitialPosition : int32_t
{
  EndOfStages = 1,
  EndOfLevels = 2,
};

constexpr InterstitialPosition operator|(InterstitialPosition a, InterstitialPosition b)
{
  return static_cast<InterstitialPosition>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr InterstitialPosition operator&(InterstitialPosition a, InterstitialPosition b)
{
  return static_cast<InterstitialPosition>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
// True when every bit of `flags` is set in `set`.
constexpr bool HasAllFlags(InterstitialPosition set, InterstitialPosition flags)
{
  return (set & flags) == flags;
}

// The patterns the haptics platform interface can play.
using HapticPattern = platform::HapticPattern;

inline std::string_view ToString(HapticPattern pattern)
{
  return platform::HapticPatternName(pattern);
}
