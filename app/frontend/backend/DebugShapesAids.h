#pragma once

struct ImDrawList;

namespace engine
{
class Scene;
}

namespace app
{
class Viewport;

// The scene's live drawing aids (DebugShapes: the box of a focused hospital item in red, the line
// to the camera's target in cyan), seen through the camera drawn last, in the window's debug
// overlay (never headless).
void DrawDebugShapes(engine::Scene& scene, ImDrawList& list, const Viewport& viewport);
} // namespace app
