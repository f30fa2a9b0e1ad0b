#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app
{

// How the key light's shadow is drawn: not at all, one filtered tap of a 1024 map, or four taps
// of a 2048 map.
enum class ShadowQuality
{
  Off = 0,
  Low = 1,
  High = 2,
};

const char* ToString(ShadowQuality quality);
// "off", "low", "high"; nothing for another word.
std::optional<ShadowQuality> ParseShadowQuality(const std::string& word);

// Picks the shadow quality from measured frame times. Automatic, it starts high and, whenever the
// median of the last `kWindow` frames drawn with shadows is over `kBudgetMs`, steps down one
// level and measures again; it never steps back up, so the picture does not flicker between
// looks. Forced, it keeps the quality it was given.
class ShadowQualityChooser
{
public:
  // Milliseconds a frame with shadows may take: the 60 Hz frame (16.7 ms) less room for the
  // frames that do more than the measured ones.
  static constexpr double kBudgetMs = 14.0;
  static constexpr size_t kWindow = 30;

  ShadowQualityChooser() = default;
  explicit ShadowQualityChooser(ShadowQuality forced) : _quality(forced), _automatic(false) {}

  // One frame drawn with shadows at the current quality took `milliseconds`.
  void AddShadowedFrame(double milliseconds);
  ShadowQuality quality() const { return _quality; }
  bool automatic() const { return _automatic; }

private:
  ShadowQuality _quality = ShadowQuality::High;
  bool _automatic = true;
  std::vector<double> _window;
};

} // namespace app
