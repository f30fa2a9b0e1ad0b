#pragma once

#include "engine/core/Log.h"

#include <cstddef>

namespace testsupport
{
// The line the ad manager logs for every interstitial request: counted in a log capture, it is
// the number of requests the game made.
inline constexpr const char* kInterstitialRequestLine = "showInterstitial called";

inline size_t InterstitialRequests(const engine::LogCapture& log)
{
  return log.Count(kInterstitialRequestLine);
}
} // namespace testsupport
