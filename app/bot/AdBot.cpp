#include "app/bot/AdBot.h"

#include "app/frontend/AdOverlayLayout.h"
#include "platform/ads/AdMediation.h"

namespace app
{

bool AttendAds(platform::AdMediation& ads, engine::Vec2 screenSize)
{
  const auto& showing = ads.showing();
  if (!showing)
    return false;
  // Both kinds are closed once they have played: the interstitial's button only works then, and a
  // rewarded video closed earlier would pay nothing.
  if (showing->remainingSeconds <= 0.0f)
  {
    const AdOverlayLayout layout = LayoutAds(ads, screenSize);
    PressAds(ads, screenSize, layout.closeButton.Center());
  }
  return true;
}

} // namespace app
