/*
 * Ties points of splines to this object's position while the node is enabled. Enabling registers
 * the node with the scene's SplineUpdater, whose passes call UpdateConnectedPoints, and disabling
 * takes it off again. The connection list outlives disabling, so an enabled node goes on with the
 * connections it had.
 */
#include "platform/spline/SplineNode.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "platform/spline/Spline.h"
#include "platform/spline/SplineUpdater.h"

#include <algorithm>

namespace platform
{

void SplineNode::OnEnable()
{
  scene().System<SplineUpdater>().Add(*this);
}

void SplineNode::OnDisable()
{
  scene().System<SplineUpdater>().Remove(*this);
}

void SplineNode::AddConnection(Spline& spline, int pointIndex)
{
  if (!HasConnection(spline, pointIndex))
    _connections.push_back({engine::Ref<Spline>(spline), pointIndex});
  // Runs for a repeated connection too, which moves the point again without a second entry. An
  // index out of range is still stored: with 3 points, index 3 moves nothing until a fourth point
  // exists.
  if (pointIndex >= 0 && pointIndex < spline.pointCount())
    spline.SetPointPosition(pointIndex, transform().position());
}

bool SplineNode::HasConnection(const Spline& spline, int pointIndex) const
{
  return std::any_of(_connections.begin(), _connections.end(),
                     [&](const Connection& c)
                     { return c.spline.Get() == &spline && c.pointIndex == pointIndex; });
}

void SplineNode::RemoveConnection(const Spline& spline, int pointIndex)
{
  std::erase_if(_connections, [&](const Connection& c)
                { return c.spline.Get() == &spline && c.pointIndex == pointIndex; });
}

void SplineNode::UpdateConnectedPoints()
{
  // Must come before the loop, which dereferences each spline unchecked.
  std::erase_if(_connections, [](const Connection& c) { return !c.spline; });
  const engine::Vec3 p = transform().position();
  for (const Connection& c : _connections)
  {
    Spline& s = *c.spline;
    if (c.pointIndex >= 0 && c.pointIndex < s.pointCount())
      s.SetPointPosition(c.pointIndex, p);
  }
}

} // namespace platform
