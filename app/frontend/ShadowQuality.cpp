#include "app/frontend/ShadowQuality.h"

#include "app/frontend/FrameTimes.h"

namespace app
{

const char* ToString(ShadowQuality quality)
{
  switch (quality)
  {
  case ShadowQuality::Vertex:
    return "vertex";
  case ShadowQuality::Off:
    return "off";
  case ShadowQuality::Low:
    return "low";
  case ShadowQuality::High:
    return "high";
  }
  return "high";
}

std::optional<ShadowQuality> ParseShadowQuality(const std::string& word)
{
  for (ShadowQuality q :
       {ShadowQuality::Vertex, ShadowQuality::Off, ShadowQuality::Low, ShadowQuality::High})
    if (word == ToString(q))
      return q;
  return std::nullopt;
}

void ShadowQualityChooser::AddFrame(double milliseconds, bool shadowed)
{
  // The shadow's levels end at off; below that only frames without a shadow judge.
  if (!_automatic || _quality == ShadowQuality::Vertex ||
      (shadowed && _quality == ShadowQuality::Off))
    return;
  std::vector<double>& window = shadowed ? _shadowed : _plain;
  window.push_back(milliseconds);
  if (window.size() < kWindow)
    return;
  const bool slow = Percentile(window, 0.5) > kBudgetMs;
  window.clear();
  if (!slow)
    return;
  // Frames without a shadow that are still slow: only cheaper lights help.
  _quality =
      shadowed ? static_cast<ShadowQuality>(static_cast<int>(_quality) - 1) : ShadowQuality::Vertex;
  _shadowed.clear();
  _plain.clear();
}

} // namespace app
