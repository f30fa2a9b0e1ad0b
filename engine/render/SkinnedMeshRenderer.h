#pragma once

#include "engine/render/Renderer.h"

#include <memory>
#include <span>
#include <vector>

namespace engine
{

class Mesh;

// Draws a mesh deformed by its blend shapes. Each blend shape of the shared mesh has a weight
// on this renderer; a weight of 100 applies the shape's full offsets, 0 none, and values in
// between (or beyond) scale them linearly. New weights start at 0.
class SkinnedMeshRenderer : public Renderer
{
public:
  const std::shared_ptr<Mesh>& sharedMesh() const { return _mesh; }
  // Sets the mesh; every weight starts again at 0.
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);

  int blendShapeCount() const;
  // The weight of shape `index`; 0 for an index the mesh does not have.
  float GetBlendShapeWeight(int index) const;
  // An index the mesh does not have is refused with an error naming the renderer's object.
  void SetBlendShapeWeight(int index, float weight);
  std::span<const float> blendShapeWeights() const { return _weights; }

  // Writes the mesh as it is deformed now, in the object's local space, into `target` (see
  // Mesh::BakeBlendShapes: no allocation when `target` already came from this mesh). Without a
  // shared mesh, `target` is cleared.
  void BakeMesh(Mesh& target) const;
  // The same into a new mesh.
  std::shared_ptr<Mesh> BakeMesh() const;

  // The deformed mesh for drawing, baked again only when a weight or the shared mesh changed;
  // null without a shared mesh. Valid until the next change.
  const Mesh* deformedMesh() const;

  // Bounds of the deformed mesh in world space.
  Bounds bounds() const override;

private:
  void FitWeights();

  std::shared_ptr<Mesh> _mesh;
  std::vector<float> _weights;
  uint64_t _weightsVersion = 1;
  mutable std::unique_ptr<Mesh> _deformed;
  mutable uint64_t _deformedWeightsVersion = 0;
  mutable uint64_t _deformedMeshId = 0;
  mutable uint64_t _deformedMeshVersion = 0;
};

} // namespace engine
