#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/TriangleBvh.h"

#include <memory>

namespace engine
{

class Mesh;

// A collider made of a mesh's triangles, in the object's local space. Rays hit front faces only
// unless Physics::queriesHitBackfaces is set.
//
// The bounding-volume hierarchy is built on the first query after the mesh was set or changed
// (any change bumps Mesh::version), so replacing the mesh by a freshly baked one, or baking into
// the mesh the collider already holds, is picked up by the next ray cast.
class MeshCollider : public Collider
{
public:
  const std::shared_ptr<Mesh>& sharedMesh() const { return _mesh; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);

  // Builds the hierarchy now if the mesh changed since the last build (queries do this anyway).
  void RebuildIfChanged() const;
  // How often the hierarchy was built (for tests and profiling).
  int buildCount() const { return _buildCount; }
  const TriangleBvh& bvh() const { return _bvh; }

  Bounds bounds() const override;
  bool IntersectRay(const Ray& ray, float maxDistance, bool hitBackfaces,
                    RaycastHit& hit) const override;

private:
  std::shared_ptr<Mesh> _mesh;
  mutable TriangleBvh _bvh;
  mutable uint64_t _builtMeshId = 0;
  mutable uint64_t _builtVersion = 0;
  mutable int _buildCount = 0;
};

} // namespace engine
