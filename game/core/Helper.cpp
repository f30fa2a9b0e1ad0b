#include "game/core/Helper.h"

#include "engine/core/Object.h"

#include <glm/common.hpp>

namespace Brisk
{

void Bounds::Encapsulate(const Bounds& other)
{
  const engine::Vec3 lo = glm::min(min(), other.min());
  const engine::Vec3 hi = glm::max(max(), other.max());
  center = (lo + hi) * 0.5f;
  size = hi - lo;
}

Bounds Helper::CalculateCumulativeBounds(const engine::Object&)
{
  return Bounds{};
}

void Helper::DrawDebugBounds(const Bounds&, const engine::Color&, float) {}

} // namespace Brisk
