#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace platform
{

class Spline;

// Keeps connected spline points at this object's world position. Connecting moves the point at
// once; from then on the point follows once per frame, before tubes are rebuilt. A connection
// to a spline that is gone, or to a point the spline no longer has, does nothing.
class SplineNode : public engine::Component
{
public:
  struct Connection
  {
    engine::Ref<Spline> spline;
    int pointIndex = 0;
  };

  void AddConnection(Spline& spline, int pointIndex);
  bool HasConnection(const Spline& spline, int pointIndex) const;
  void RemoveConnection(const Spline& spline, int pointIndex);
  void ClearConnections() { _connections.clear(); }
  const std::vector<Connection>& connections() const { return _connections; }

  // Moves every connected point to the node now.
  void UpdateConnectedPoints();

protected:
  void OnEnable() override;
  void OnDisable() override;

private:
  std::vector<Connection> _connections;
};

} // namespace platform
