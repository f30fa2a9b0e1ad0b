#pragma once

#include "engine/math/Math.h"

#include <optional>
#include <string>

namespace platform
{
class AdMediation;
}

namespace app
{

// A rectangle on the engine's screen (pixels, origin bottom left, y up).
struct ScreenRect
{
  engine::Vec2 min{0.0f};
  engine::Vec2 max{0.0f};
  bool Contains(engine::Vec2 p) const
  {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
  engine::Vec2 Center() const { return (min + max) * 0.5f; }
};

// Where the simulated ads sit on the phone screen. A full-screen ad (interstitial or rewarded
// video) covers the whole screen with its title, a countdown and a close button in the top right
// corner; the banner is a 320 x 50 dp strip at the bottom centre (a dp is 1/360 of the screen's
// width). The interstitial's close button works once its countdown has run out; a rewarded video
// can be closed at any time, but only one watched to the end pays out.
struct AdOverlayLayout
{
  bool fullScreen = false;
  ScreenRect screen;
  std::string title;     // "Interstitial ad" / "Rewarded video"
  std::string countdown; // "3", "2", "1", then empty
  ScreenRect closeButton;
  bool closeEnabled = false;
  std::string closeLabel; // "Close", or "Skip" for a rewarded video still playing
  std::optional<ScreenRect> banner;
  std::string bannerAdUnit;
};

AdOverlayLayout LayoutAds(const platform::AdMediation& ads, engine::Vec2 screenSize);

// A press at a screen point. True when the ads took it: a full-screen ad is on screen (the game
// below gets nothing); a press on an enabled close button closes the ad.
bool PressAds(platform::AdMediation& ads, engine::Vec2 screenSize, engine::Vec2 screenPoint);

} // namespace app
