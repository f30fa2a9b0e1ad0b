#include "app/frontend/ShadowQuality.h"

#include "app/frontend/FrameTimes.h"

namespace app
{

const char* ToString(ShadowQuality quality)
{
  switch (quality)
  {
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
  for (ShadowQuality q : {ShadowQuality::Off, ShadowQuality::Low, ShadowQuality::High})
    if (word == ToString(q))
      return q;
  return std::nullopt;
}

void ShadowQualityChooser::AddShadowedFrame(double milliseconds)
{
  if (!_automatic || _quality == ShadowQuality::Off)
    return;
  _window.push_back(milliseconds);
  if (_window.size() < kWindow)
    return;
  if (Percentile(_window, 0.5) > kBudgetMs)
    _quality = static_cast<ShadowQuality>(static_cast<int>(_quality) - 1);
  _window.clear();
}

} // namespace app
