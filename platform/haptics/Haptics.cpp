/*
 * Validates a pattern, records it, then hands it to the installed device or, when there is none,
 * to the log.
 */
#include "platform/haptics/Haptics.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <string>

namespace platform
{

std::string_view HapticPatternName(HapticPattern pattern)
{
  switch (pattern)
  {
  case HapticPattern::Selection:
    return "Selection";
  case HapticPattern::Success:
    return "Success";
  case HapticPattern::Warning:
    return "Warning";
  case HapticPattern::Failure:
    return "Failure";
  case HapticPattern::LightImpact:
    return "LightImpact";
  case HapticPattern::MediumImpact:
    return "MediumImpact";
  case HapticPattern::HeavyImpact:
    return "HeavyImpact";
  }
  return "Unknown";
}

void Haptics::Play(HapticPattern pattern)
{
  // An enum class can hold any integer through a cast. The check relies on Selection being the
  // lowest value and HeavyImpact the highest, so a pattern added outside that range needs the
  // bounds moved.
  const int value = static_cast<int>(pattern);
  if (value < static_cast<int>(HapticPattern::Selection) ||
      value > static_cast<int>(HapticPattern::HeavyImpact))
  {
    engine::Log::Warning("Haptics: pattern " + std::to_string(value) +
                         " is not a haptic pattern; not played");
    return;
  }
  // Recorded ahead of the output choice, so PlayCount is the same with a device, with logging or
  // with neither.
  _played.push_back(pattern);
  if (_device)
    _device(pattern);
  else if (logPatterns)
    engine::Log::Info("Haptics: " + std::string(HapticPatternName(pattern)));
}

int Haptics::PlayCount(HapticPattern pattern) const
{
  return static_cast<int>(std::count(_played.begin(), _played.end(), pattern));
}

} // namespace platform
