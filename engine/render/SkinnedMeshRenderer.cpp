/*
 * Keeps one weight per blend shape of a shared mesh and bakes the two into a cached deformed mesh
 * on demand. A changed weight or newly set mesh raises a version counter; the next deformedMesh()
 * call, which bounds() also makes, sees the difference and bakes again. BakeMesh() bypasses that
 * cache.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/geometry/Mesh.h"

#include <string>

namespace engine
{

void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> mesh)
{
  _mesh = std::move(mesh);
  _weights.assign(_mesh ? static_cast<size_t>(_mesh->blendShapeCount()) : 0, 0.0f);
  // Raised even when the same mesh is set again, since its weights were reset.
  ++_weightsVersion;
}

// Only grows the list, for a mesh that gained shapes since it was set: 2 weights and 5 shapes
// append three zeros.
void SkinnedMeshRenderer::FitWeights()
{
  const size_t count = _mesh ? static_cast<size_t>(_mesh->blendShapeCount()) : 0;
  if (_weights.size() < count)
    _weights.resize(count, 0.0f);
}

int SkinnedMeshRenderer::blendShapeCount() const
{
  return _mesh ? _mesh->blendShapeCount() : 0;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const
{
  // The weights can be fewer than the shapes until FitWeights() runs, so both sizes are checked.
  if (index < 0 || static_cast<size_t>(index) >= _weights.size() || index >= blendShapeCount())
    return 0.0f;
  return _weights[static_cast<size_t>(index)];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight)
{
  if (index < 0 || index >= blendShapeCount())
  {
    Log::Error("SkinnedMeshRenderer on '" + object().name() + "': blend shape " +
               std::to_string(index) + " does not exist (the mesh has " +
               std::to_string(blendShapeCount()) + "); weight ignored");
    return;
  }
  FitWeights();
  float& w = _weights[static_cast<size_t>(index)];
  if (w != weight)
  {
    w = weight;
    ++_weightsVersion;
  }
}

void SkinnedMeshRenderer::BakeMesh(Mesh& target) const
{
  if (!_mesh)
  {
    target.Clear();
    return;
  }
  _mesh->BakeBlendShapes(_weights, target);
}

std::shared_ptr<Mesh> SkinnedMeshRenderer::BakeMesh() const
{
  auto baked = std::make_shared<Mesh>(_mesh ? _mesh->name : std::string());
  BakeMesh(*baked);
  return baked;
}

const Mesh* SkinnedMeshRenderer::deformedMesh() const
{
  if (!_mesh)
    return nullptr;
  if (!_deformed)
    _deformed = std::make_unique<Mesh>(_mesh->name);
  // _weightsVersion starts at 1 and the cached version at 0, so the first call bakes.
  if (_deformedWeightsVersion != _weightsVersion || _deformedMeshId != _mesh->id() ||
      _deformedMeshVersion != _mesh->version())
  {
    _mesh->BakeBlendShapes(_weights, *_deformed);
    _deformedWeightsVersion = _weightsVersion;
    _deformedMeshId = _mesh->id();
    _deformedMeshVersion = _mesh->version();
  }
  return _deformed.get();
}

Bounds SkinnedMeshRenderer::bounds() const
{
  const Mesh* m = deformedMesh();
  if (!m)
    return Bounds(transform().position(), Vec3(0.0f));
  return m->bounds().Transformed(transform().localToWorldMatrix());
}

} // namespace engine
