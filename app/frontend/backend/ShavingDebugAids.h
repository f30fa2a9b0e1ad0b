#pragma once

// The level designer's aids of the shaving, drawn over the scene in the window's debug overlay
// (never headless, no part of the game's rules):
//   HairController   its shave ellipse, a closed line through 31 points of its local x-y
//   HairGenerator    its layout grid, centred on it

#include "app/frontend/Viewport.h"

struct ImDrawList;
namespace engine
{
class Scene;
}

namespace app
{
void DrawShavingDebugAids(engine::Scene& scene, ImDrawList& list, const Viewport& viewport);
} // namespace app
