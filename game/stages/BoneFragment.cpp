/*
 * Prepares one bone piece for a gameplay: it caches the mesh name used for matching, then shows a
 * dirty piece or hides a clean one.
 */
#include "game/stages/BoneFragment.h"

#include "engine/core/Object.h"
#include "engine/geometry/Mesh.h"
#include "engine/render/MeshRenderer.h"

void BoneFragment::ReadMeshName()
{
  const auto* renderer = GetComponent<engine::MeshRenderer>();
  const auto mesh = renderer ? renderer->sharedMesh() : nullptr;
  meshName = mesh ? mesh->name : std::string();
}

void BoneFragment::InitializeAsDirtyBone()
{
  ReadMeshName();
  object().SetActive(true);
}

void BoneFragment::InitializeAsCleanBone()
{
  // World space, so later reparenting does not change it.
  initialPosition = transform().position();
  ReadMeshName();
  object().SetActive(false);
}
