/*
 * Switches a renderer's mesh between shared and privately copied, and places its box in the world.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"
#include "engine/geometry/Mesh.h"

namespace engine
{

void MeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> mesh)
{
  _mesh = std::move(mesh);
  // Forgets any earlier private copy, so the next mesh() copies the new mesh.
  _ownsMesh = false;
}

const std::shared_ptr<Mesh>& MeshRenderer::mesh()
{
  if (!_ownsMesh)
  {
    _mesh = _mesh ? std::make_shared<Mesh>(*_mesh) : std::make_shared<Mesh>();
    _ownsMesh = true;
  }
  return _mesh;
}

Bounds MeshRenderer::bounds() const
{
  if (!_mesh)
    return Bounds(transform().position(), Vec3(0.0f));
  return _mesh->bounds().Transformed(transform().localToWorldMatrix());
}

} // namespace engine
