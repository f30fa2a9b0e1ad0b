#pragma once

#include "engine/render/Renderer.h"

#include <memory>

namespace engine
{

class Mesh;

// Draws a mesh with the renderer's materials, in the object's local space.
//
// Like materials, the mesh is shared (sharedMesh) until mesh() is called, which gives this
// renderer its own copy once, so that generated or edited geometry never changes a mesh other
// renderers show.
class MeshRenderer : public Renderer
{
public:
  const std::shared_ptr<Mesh>& sharedMesh() const { return _mesh; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh);
  // This renderer's own mesh (a copy of the shared one on first call, or a new empty mesh).
  const std::shared_ptr<Mesh>& mesh();

  // The mesh's bounds in world space; an empty box at the object's position without a mesh.
  Bounds bounds() const override;

private:
  std::shared_ptr<Mesh> _mesh;
  bool _ownsMesh = false;
};

} // namespace engine
