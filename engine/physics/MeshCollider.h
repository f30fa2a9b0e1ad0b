#pragma once

#include "engine/geometry/Mesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/TriangleBvh.h"

#include <memory>
#include <vector>

namespace engine
{

// A collider made of a mesh's triangles, in the object's local space. Rays hit front faces only
// unless Physics::queriesHitBackfaces is set.
//
// The bounding-volume hierarchy is brought up to date on the first query after the mesh was set
// or changed (any change bumps Mesh::version), so replacing the mesh by a freshly baked one, or
// baking into the mesh the collider already holds, is picked up by the next ray cast. When only
// the positions differ (the new mesh has the same triangle list, as a re-baked mesh has), the
// hierarchy is refitted to them, which is exact and far cheaper than a build; otherwise it is
// built anew.
//
// Colliders holding the same mesh at the same version share one hierarchy: a patient's body is
// one mesh for every level, and a new level's collider on it finds the tree the last one built.
// A shared tree is copied before it is refitted, so a collider never changes another's view.
class MeshCollider : public Collider
{
public:
  const std::shared_ptr<Mesh>& sharedMesh() const { return _mesh; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);

  // Brings the hierarchy up to date now if the mesh changed (queries do this anyway).
  void RebuildIfChanged() const
  {
    if (!_mesh || _builtMeshId != _mesh->id() || _builtVersion != _mesh->version())
      Rebuild();
  }
  // How often the hierarchy was built and refitted (for tests and profiling).
  int buildCount() const { return _buildCount; }
  int refitCount() const { return _refitCount; }
  const TriangleBvh& bvh() const;

  Bounds bounds() const override;
  uint64_t ExternalShapeVersion() const override;
  bool IntersectRay(const Ray& ray, float maxDistance, bool hitBackfaces,
                    RaycastHit& hit) const override;

private:
  // What a build makes of a mesh: its tree, the triangle list it was built from, and each
  // triangle's corner uvs side by side (empty when the mesh has none) so a hit reads one place.
  struct Shape
  {
    TriangleBvh bvh;
    std::vector<uint32_t> triangles;
    std::vector<Vec2> cornerUVs;
    uint64_t meshId = 0;
    uint64_t version = 0;
    uint64_t topology = 0;
    size_t vertexCount = 0;
  };

  void Rebuild() const;
  // Fits `shape` to the mesh as it is now: a refit when the triangles are those of its build,
  // otherwise a build.
  void Fit(Shape& shape) const;

  std::shared_ptr<Mesh> _mesh;
  mutable std::shared_ptr<const Shape> _shape;
  mutable uint64_t _builtMeshId = 0;
  mutable uint64_t _builtVersion = 0;
  mutable int _buildCount = 0;
  mutable int _refitCount = 0;
};

} // namespace engine
