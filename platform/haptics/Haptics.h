#pragma once

#include "engine/core/Scene.h"

#include <functional>
#include <string_view>
#include <vector>

namespace platform
{

// The patterns the haptics library can play.
enum class HapticPattern
{
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
};

// "Selection", "Success", ...; "Unknown" for a value outside the enumeration.
std::string_view HapticPatternName(HapticPattern pattern);

// Plays haptic patterns: scene.System<Haptics>(). Every pattern played is recorded. With a
// device installed (a phone's actuator) the pattern goes to it; without one (headless runs,
// the desktop) each pattern is logged as a line "Haptics: <pattern>" unless logging is off.
// A value outside the enumeration is refused with a warning and not recorded.
class Haptics : public engine::FrameSystem
{
public:
  using Device = std::function<void(HapticPattern)>;

  explicit Haptics(engine::Scene&) {}

  void Play(HapticPattern pattern);
  void SetDevice(Device device) { _device = std::move(device); }
  bool HasDevice() const { return static_cast<bool>(_device); }

  // Whether patterns played without a device are logged (default on).
  bool logPatterns = true;

  const std::vector<HapticPattern>& played() const { return _played; }
  int PlayCount(HapticPattern pattern) const;
  void ClearRecord() { _played.clear(); }

private:
  Device _device;
  std::vector<HapticPattern> _played;
};

} // namespace platform
