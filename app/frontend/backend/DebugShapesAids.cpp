/*
 * Draws the live debug segments as 2D lines over the picture: it picks one camera, projects both
 * ends of a segment through it and maps them to window units. Without an enabled camera nothing is
 * drawn. Depth is not tested, so scene geometry does not hide the lines.
 */
#include "app/frontend/backend/DebugShapesAids.h"

#include "app/frontend/Viewport.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/core/DebugShapes.h"

#include <algorithm>
#include <imgui.h>

namespace app
{
namespace
{
ImU32 ToIm(const engine::Color& c)
{
  // Clamped first, since a value above 1 would spill into the neighbouring channel's bits; 0.5
  // gives 127.
  const auto channel = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
  return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

// What lies on top of the picture: the enabled camera of the highest depth.
const engine::Camera* TopCamera(engine::Scene& scene)
{
  const engine::Camera* top = nullptr;
  for (const engine::Camera* camera : scene.FindComponents<engine::Camera>())
    if (camera->enabled() && (!top || camera->depth > top->depth))
      top = camera;
  return top;
}
} // namespace

void DrawDebugShapes(engine::Scene& scene, ImDrawList& list, const Viewport& viewport)
{
  const engine::Camera* camera = TopCamera(scene);
  if (!camera)
    return;
  for (const DebugShapes::Segment& s : scene.System<DebugShapes>().Live())
  {
    const engine::Vec3 a = camera->WorldToScreenPoint(s.from);
    const engine::Vec3 b = camera->WorldToScreenPoint(s.to);
    // An end at or behind the camera has no usable projection, so the whole segment is dropped,
    // not clipped.
    if (a.z <= 0.0f || b.z <= 0.0f)
      continue;
    const engine::Vec2 wa = viewport.ScreenToWindow({a.x, a.y});
    const engine::Vec2 wb = viewport.ScreenToWindow({b.x, b.y});
    list.AddLine(ImVec2(wa.x, wa.y), ImVec2(wb.x, wb.y), ToIm(s.color), 1.5f);
  }
}

} // namespace app
