/*
 * Works out the ads' rectangles and labels from the mediation's current state, and tests presses
 * against them. PressAds lays the ads out again instead of keeping a copy, so its hit area follows
 * the same rules as the picture, provided both get the same screen size.
 */
#include "app/frontend/AdOverlayLayout.h"

#include "platform/ads/AdMediation.h"

#include <cmath>

namespace app
{

AdOverlayLayout LayoutAds(const platform::AdMediation& ads, engine::Vec2 screenSize)
{
  AdOverlayLayout out;
  const float dp = screenSize.x / 360.0f;
  out.screen = {engine::Vec2(0.0f), screenSize};
  if (const auto& showing = ads.showing())
  {
    const bool rewarded = showing->kind == platform::AdKind::Rewarded;
    out.fullScreen = true;
    out.title = rewarded ? "Rewarded video" : "Interstitial ad";
    const float left = showing->remainingSeconds;
    // Rounding up shows 2.1 seconds as "3" and keeps "1" up until the time has run out.
    out.countdown = left > 0.0f ? std::to_string(static_cast<int>(std::ceil(left))) : "";
    const engine::Vec2 size(72.0f * dp, 36.0f * dp);
    const engine::Vec2 margin(12.0f * dp);
    // On a 1080 x 2400 screen a dp is 3 pixels, so the button spans x 828 to 1044 and y 2256 to
    // 2364.
    out.closeButton = {screenSize - margin - size, screenSize - margin};
    out.closeEnabled = rewarded || left <= 0.0f;
    out.closeLabel = rewarded && left > 0.0f ? "Skip" : "Close";
  }
  if (const auto id = ads.VisibleBanner())
  {
    const engine::Vec2 size(320.0f * dp, 50.0f * dp);
    const float x = (screenSize.x - size.x) * 0.5f;
    out.banner = ScreenRect{engine::Vec2(x, 0.0f), engine::Vec2(x + size.x, size.y)};
    out.bannerAdUnit = *id;
  }
  return out;
}

bool PressAds(platform::AdMediation& ads, engine::Vec2 screenSize, engine::Vec2 screenPoint)
{
  const AdOverlayLayout layout = LayoutAds(ads, screenSize);
  if (!layout.fullScreen)
    return false;
  if (layout.closeEnabled && layout.closeButton.Contains(screenPoint))
    ads.CloseShowing();
  return true;
}

} // namespace app
