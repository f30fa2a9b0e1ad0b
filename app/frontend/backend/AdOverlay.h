#pragma once

#include "app/frontend/AdOverlayLayout.h"
#include "app/frontend/Viewport.h"

struct ImDrawList;

namespace app
{

// Draws the simulated ads over the game: a full-screen ad as a dark page with its title, its
// countdown and the close button; the banner as a strip at the bottom. `view` maps the engine's
// screen into the draw list's window units.
void PaintAds(const AdOverlayLayout& layout, ImDrawList& list, const Viewport& view);

} // namespace app
