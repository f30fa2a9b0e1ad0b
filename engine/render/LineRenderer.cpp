/*
 * Keeps the points of a polyline and answers where they lie in the world, how wide and which
 * colour the line is along its length, and what box it fills. Points are stored as given and
 * turned into world space on reading, so changing useWorldSpace reinterprets them.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <algorithm>
#include <string>

namespace engine
{

void LineRenderer::SetPositionCount(int count)
{
  _positions.resize(static_cast<size_t>(std::max(count, 0)), Vec3(0.0f));
}

void LineRenderer::SetPosition(int index, const Vec3& position)
{
  if (index < 0 || index >= positionCount())
  {
    Log::Error("LineRenderer on '" + object().name() + "': position " + std::to_string(index) +
               " is out of range (count " + std::to_string(positionCount()) + "); ignored");
    return;
  }
  _positions[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const
{
  if (index < 0 || index >= positionCount())
    return Vec3(0.0f);
  return _positions[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vec3> positions)
{
  _positions.assign(positions.begin(), positions.end());
}

Vec3 LineRenderer::GetWorldPosition(int index) const
{
  const Vec3 p = GetPosition(index);
  return useWorldSpace ? p : transform().TransformPoint(p);
}

float LineRenderer::WidthAt(float fraction) const
{
  // From 0.1 to 0.3 with a multiplier of 2, fraction 0.5 gives 0.4.
  return math::Lerp(startWidth, endWidth, fraction) * widthMultiplier;
}

Color LineRenderer::ColorAt(float fraction) const
{
  const Vec4 c = math::Lerp(Vec4(startColor.r, startColor.g, startColor.b, startColor.a),
                            Vec4(endColor.r, endColor.g, endColor.b, endColor.a), fraction);
  return Color(c.x, c.y, c.z, c.w);
}

Bounds LineRenderer::bounds() const
{
  if (_positions.empty())
    return Bounds(transform().position(), Vec3(0.0f));
  // Starts at the first point, since a box starting at the origin would take in the origin too.
  Bounds b(GetWorldPosition(0), Vec3(0.0f));
  for (int i = 1; i < positionCount(); ++i)
    b.Encapsulate(GetWorldPosition(i));
  // Absolute values keep a negative width or multiplier from shrinking the box.
  b.Expand(std::max(std::abs(startWidth), std::abs(endWidth)) * std::abs(widthMultiplier));
  return b;
}

} // namespace engine
