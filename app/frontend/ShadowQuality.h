#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app
{

// How the key light's shadow, and the lights, are drawn: with four taps of a 2048 map, one
// filtered tap of a 1024 map, no shadow, or no shadow and the lights worked out at the vertices
// and blended across the triangles instead of at every pixel (the cheapest, for software
// renderers; highlights get softer).
enum class ShadowQuality
{
  Vertex = 0,
  Off = 1,
  Low = 2,
  High = 3,
};

const char* ToString(ShadowQuality quality);
// "vertex", "off", "low", "high"; nothing for another word.
std::optional<ShadowQuality> ParseShadowQuality(const std::string& word);

// Picks the quality from measured frame times. Automatic, it starts high; whenever the median of
// the last `kWindow` frames drawn with shadows is over `kBudgetMs`, it steps the shadow down one
// level (high, low, off), and whenever the median of the last `kWindow` frames drawn without any
// shadow is over it (the lights alone cost too much), it goes to vertex. It never steps back up,
// so the picture does not flicker between looks. Forced, it keeps the quality it was given.
class ShadowQualityChooser
{
public:
  // Milliseconds a frame may take: the 60 Hz frame (16.7 ms) less room for the
  // frames that do more than the measured ones.
  static constexpr double kBudgetMs = 14.0;
  static constexpr size_t kWindow = 30;

  ShadowQualityChooser() = default;
  explicit ShadowQualityChooser(ShadowQuality forced) : _quality(forced), _automatic(false) {}

  // One frame at the current quality took `milliseconds`; `shadowed`: it drew a shadow map.
  void AddFrame(double milliseconds, bool shadowed);
  ShadowQuality quality() const { return _quality; }
  bool automatic() const { return _automatic; }

private:
  ShadowQuality _quality = ShadowQuality::High;
  bool _automatic = true;
  std::vector<double> _shadowed;
  std::vector<double> _plain;
};

} // namespace app
