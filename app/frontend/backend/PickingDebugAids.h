#pragma once

struct ImDrawList;

namespace engine
{
class Scene;
}

namespace app
{
class Viewport;

// The level designer's aids of the glass picking, drawn over the scene in the window's debug
// overlay (never headless): three short lines from each object's reference point (green along
// its up axis, the way it comes out; red along its right axis; blue against it) and, while the
// pliers are out, a red wire sphere of the snap range around their tip.
void DrawPickingDebugAids(engine::Scene& scene, ImDrawList& list, const Viewport& viewport);
} // namespace app
