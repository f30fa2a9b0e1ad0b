#pragma once

#include <cstdint>

namespace vela
{

enum class AdUnitType : int32_t
{
  Banner = 0,
  Interstitial = 1,
  Rewarded = 2,
};

// "banner", "interstitial" or "rewarded"; "" for any other value.
inline const char* AdTypeWord(AdUnitType type)
{
  switch (type)
  {
  case AdUnitType::Banner:
    return "banner";
  case AdUnitType::Interstitial:
    return "interstitial";
  case AdUnitType::Rewarded:
    return "rewarded";
  }
  return "";
}

} // namespace vela
