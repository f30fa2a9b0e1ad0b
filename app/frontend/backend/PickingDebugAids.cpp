/*
 * Draws debug lines for glass picking into an ImGui draw list, projecting world positions through
 * the scene's main camera and then into window coordinates. Shards contribute three short axis
 * lines each, and stages a wire sphere made of three circles. Nothing is kept between calls, so
 * the lines follow the scene as it stands when called.
 */
#include "app/frontend/backend/PickingDebugAids.h"

#include "app/frontend/Viewport.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/stages/GlassPickingGameplayStage.h"
#include "game/stages/GlassShard.h"
#include "game/stages/ObjectPickingWithTool.h"

#include <cmath>
#include <imgui.h>

namespace app
{
namespace
{
constexpr float kAxisLength = 0.01f;
// 24 chords of 15 degrees each stand in for a circle.
constexpr int kCircleSegments = 24;

ImU32 Colour(int r, int g, int b)
{
  return IM_COL32(r, g, b, 255);
}

// A world segment as the game camera shows it; nothing when an end lies behind the camera.
void Segment(const engine::Camera& camera, const Viewport& viewport, ImDrawList& list,
             const engine::Vec3& a, const engine::Vec3& b, ImU32 colour)
{
  const engine::Vec3 sa = camera.WorldToScreenPoint(a);
  const engine::Vec3 sb = camera.WorldToScreenPoint(b);
  // One end at or behind the camera drops the whole segment instead of clipping it, since a point
  // there has no usable screen position. A circle near the camera may thus show gaps.
  if (sa.z <= 0.0f || sb.z <= 0.0f)
    return;
  const engine::Vec2 wa = viewport.ScreenToWindow({sa.x, sa.y});
  const engine::Vec2 wb = viewport.ScreenToWindow({sb.x, sb.y});
  list.AddLine(ImVec2(wa.x, wa.y), ImVec2(wb.x, wb.y), colour, 1.5f);
}
} // namespace

void DrawPickingDebugAids(engine::Scene& scene, ImDrawList& list, const Viewport& viewport)
{
  const engine::Camera* camera = engine::Camera::main(scene);
  if (!camera)
    return;
  for (const GlassShard* shard : scene.FindComponents<GlassShard>())
  {
    // The reference may be empty, and a hidden point gets no lines.
    const engine::Object* point = shard->referencePoint.Get();
    if (!point || !point->activeInHierarchy())
      continue;
    const engine::Transform& t = point->transform();
    const engine::Vec3 at = t.position();
    Segment(*camera, viewport, list, at, at + t.up() * kAxisLength, Colour(40, 220, 60));
    Segment(*camera, viewport, list, at, at + t.right() * kAxisLength, Colour(230, 40, 40));
    Segment(*camera, viewport, list, at, at - t.right() * kAxisLength, Colour(50, 90, 240));
  }
  for (const GlassPickingGameplayStage* stage : scene.FindComponents<GlassPickingGameplayStage>())
  {
    const ObjectPickingWithTool* tool = stage->objectPickingWithTool.Get();
    // A missing tool also gives a null tip, so the check below covers both, and `tool` can be used
    // after it.
    const engine::Object* tip = tool ? tool->plierTip.Get() : nullptr;
    if (!tip || !tip->activeInHierarchy())
      continue;
    const engine::Vec3 c = tip->transform().position();
    const float r = tool->settings.snapRange;
    // Each pair spans one plane of the world axes, so the circles do not turn with the tip.
    const engine::Vec3 axes[3][2] = {{engine::math::kRight, engine::math::kUp},
                                     {engine::math::kUp, engine::math::kForward},
                                     {engine::math::kForward, engine::math::kRight}};
    for (const auto& plane : axes)
      for (int i = 0; i < kCircleSegments; ++i)
      {
        // The cast makes the division a float one. For i = 6 the chord starts at 6.2831853 * 6 /
        // 24, about 1.571, a quarter turn; the last one ends at a full turn and closes the circle.
        const float a0 = 6.2831853f * static_cast<float>(i) / kCircleSegments;
        const float a1 = 6.2831853f * static_cast<float>(i + 1) / kCircleSegments;
        Segment(*camera, viewport, list,
                c + (plane[0] * std::cos(a0) + plane[1] * std::sin(a0)) * r,
                c + (plane[0] * std::cos(a1) + plane[1] * std::sin(a1)) * r, Colour(230, 40, 40));
      }
  }
}

} // namespace app
