#pragma once

#include "engine/core/Ref.h"

namespace engine
{
class Scene;
}
namespace vela
{
class CrossPromotionPanel;
}

namespace content
{

// Builds the SDK's cross-promotion panel on a canvas of its own ("CrossPromoCanvas"), drawn and
// touched above the game's UI, hidden until shown:
//   CrossPromotionPanel     the panel and its video player (always active)
//     CrossPromoGO          what Show() reveals: a dim that takes every touch, and a window
//                           with the headline, the video (a raw image sized for a portrait
//                           9:16 video), the play button and a close button
// Call it while building the scene, before the first frame.
vela::CrossPromotionPanel& BuildCrossPromotionPanel(engine::Scene& scene);

} // namespace content
