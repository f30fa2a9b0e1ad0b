/*
 * Merges the boxes of an object's mesh renderers into one and hands boxes to the debug drawing.
 */
#include "game/core/Helper.h"

#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/DebugShapes.h"

#include <glm/common.hpp>

namespace Brisk
{

void Bounds::Encapsulate(const Bounds& other)
{
  const engine::Vec3 lo = glm::min(min(), other.min());
  const engine::Vec3 hi = glm::max(max(), other.max());
  // Spans 0..2 and 1..5 on one axis join to 0..5: center 2.5, size 5.
  center = (lo + hi) * 0.5f;
  size = hi - lo;
}

std::optional<Bounds> Helper::RendererBounds(const engine::Object& object, bool includeInactive)
{
  std::optional<Bounds> total;
  for (const engine::MeshRenderer* renderer :
       object.GetComponentsInChildren<engine::MeshRenderer>(includeInactive))
  {
    const engine::Bounds b = renderer->bounds();
    // Extents are half sizes, while Bounds stores the full size.
    const Bounds world{b.center, b.extents * 2.0f};
    // Starting from the first box, not from an empty one, keeps the world origin out of the
    // result.
    if (total)
      total->Encapsulate(world);
    else
      total = world;
  }
  return total;
}

Bounds Helper::CalculateCumulativeBounds(const engine::Object& object)
{
  return RendererBounds(object, false).value_or(Bounds{});
}

void Helper::DrawDebugBounds(engine::Scene& scene, const Bounds& bounds, const engine::Color& color,
                             float duration)
{
  scene.System<DebugShapes>().AddBox(bounds.min(), bounds.max(), color, duration);
}

} // namespace Brisk
