#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <string>

// One piece of a broken bone. The bone stages compare pieces by the first word of their mesh's
// name, so the clean piece "Shaft2 (Clean)" stands in for the dirty piece "Shaft2".
class BoneFragment : public engine::Component
{
public:
  // World position of a clean piece at gameplay start: the place it snaps to.
  engine::Vec3 initialPosition{0.0f};
  // The name of the piece's own mesh (its MeshRenderer on the same object), read at gameplay
  // start; empty without one.
  std::string meshName;

  // Reads meshName and shows the piece.
  void InitializeAsDirtyBone();
  // Reads initialPosition and meshName and hides the piece until it is put in place.
  void InitializeAsCleanBone();

private:
  void ReadMeshName();
};
