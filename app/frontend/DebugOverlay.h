#pragma once

// The window's debug overlay: level-design aids drawn over the game, never in headless runs and
// never part of the game's rules. Toggled with F3 (see README).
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
void PaintDebugOverlay(engine::Scene& scene, ImDrawList& list, const Viewport& viewport);
} // namespace app
