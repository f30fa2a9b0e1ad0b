#pragma once

#include "engine/math/Math.h"

namespace platform
{
class AdMediation;
}

namespace app
{

// The bot's hand on the ads: closes an interstitial as soon as its close button works and watches
// a rewarded video to the end before closing it, pressing the close button as a player would.
// True while a full-screen ad is on screen (the game below waits).
bool AttendAds(platform::AdMediation& ads, engine::Vec2 screenSize);

} // namespace app
