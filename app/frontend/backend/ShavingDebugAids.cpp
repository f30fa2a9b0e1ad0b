/*
 * Projects flat outlines from each component's local x-y plane into the window and draws them as
 * ImGui lines. A point goes from local to world through the component's transform, then through
 * the main camera and the viewport in ToWindow, which can refuse it. Grids are added to the list
 * before ellipses, so the ellipses lie on top. Nothing is kept between calls.
 */
#include "app/frontend/backend/ShavingDebugAids.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/stages/HairController.h"
#include "game/stages/HairGenerator.h"

#include <cmath>
#include <imgui.h>

namespace app
{
namespace
{
constexpr ImU32 kEllipseColor = IM_COL32(255, 215, 64, 230);
constexpr ImU32 kGridColor = IM_COL32(90, 200, 255, 150);

// A world point where the window shows it; false behind the camera.
bool ToWindow(const engine::Camera& camera, const Viewport& viewport, const engine::Vec3& world,
              ImVec2& out)
{
  const engine::Vec3 p = camera.WorldToScreenPoint(world);
  // Here out stays unwritten, so callers must test the result before using it.
  if (p.z <= 0.0f)
    return false;
  const engine::Vec2 w = viewport.ScreenToWindow({p.x, p.y});
  out = ImVec2(w.x, w.y);
  return true;
}

void PaintShaveArea(const HairController& hair, const engine::Camera& camera,
                    const Viewport& viewport, ImDrawList& list)
{
  ImVec2 points[31];
  for (int i = 0; i <= 30; ++i)
  {
    // Steps of 12 degrees: i = 30 comes back to the angle of i = 0, which closes the line without
    // ImDrawFlags_Closed.
    const float angle = static_cast<float>(i) / 30.0f * 2.0f * engine::math::kPi;
    const engine::Vec2 local =
        hair.shaveAreaOffset +
        hair.shaveAreaRadiuses * engine::Vec2(std::cos(angle), std::sin(angle));
    // One refused point drops the whole ellipse, as the list is touched only after the loop.
    if (!ToWindow(camera, viewport, hair.transform().TransformPoint(engine::Vec3(local, 0.0f)),
                  points[i]))
      return;
  }
  list.AddPolyline(points, 31, kEllipseColor, ImDrawFlags_None, 2.0f);
}

void PaintLayoutGrid(const HairGenerator& generator, const engine::Camera& camera,
                     const Viewport& viewport, ImDrawList& list)
{
  const HairGenerator::Grid grid = generator.GetGrid();
  if (grid.empty())
    return;
  // With 4 columns of width 0.5, half.x is 1 and the vertical lines fall at -1, -0.5, 0, 0.5 and
  // 1.
  const engine::Vec2 half =
      grid.cell * engine::Vec2(static_cast<float>(grid.columns), static_cast<float>(grid.rows)) *
      0.5f;
  const auto line = [&](engine::Vec2 a, engine::Vec2 b)
  {
    ImVec2 from, to;
    const engine::Transform& t = generator.transform();
    if (ToWindow(camera, viewport, t.TransformPoint(engine::Vec3(a, 0.0f)), from) &&
        ToWindow(camera, viewport, t.TransformPoint(engine::Vec3(b, 0.0f)), to))
      list.AddLine(from, to, kGridColor, 1.0f);
  };
  // Inclusive bound: n columns have n + 1 borders.
  for (int c = 0; c <= grid.columns; ++c)
  {
    const float x = -half.x + static_cast<float>(c) * grid.cell.x;
    line({x, -half.y}, {x, half.y});
  }
  for (int r = 0; r <= grid.rows; ++r)
  {
    const float y = -half.y + static_cast<float>(r) * grid.cell.y;
    line({-half.x, y}, {half.x, y});
  }
}
} // namespace

void DrawShavingDebugAids(engine::Scene& scene, ImDrawList& list, const Viewport& viewport)
{
  const engine::Camera* camera = engine::Camera::main(scene);
  if (!camera)
    return;
  for (const HairGenerator* generator : scene.FindComponents<HairGenerator>())
    PaintLayoutGrid(*generator, *camera, viewport, list);
  for (const HairController* hair : scene.FindComponents<HairController>())
    PaintShaveArea(*hair, *camera, viewport, list);
}

} // namespace app
