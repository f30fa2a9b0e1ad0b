#pragma once

#include "content/LevelDefinition.h"
#include "engine/math/Math.h"

#include <memory>

namespace engine
{
class Mesh;
class Object;
class Scene;
} // namespace engine
class Wound;

namespace content
{

// The wound's mesh: a strip five columns wide (two edges, two lips and the middle line) with
// rowsPerFragment rows per fragment, lying on the local xz plane, every triangle facing up (+y);
// local x runs along the wound (top reference point at +length/2), z across it. Blend shape i
// opens fragment i: its edges move out from closedOffset to openedOffset, its lips half as far,
// and its middle sinks by `depth` (rows shared by two fragments take half from each). The last
// blend shape, the general one, moves every edge out by a further openedOffset. So the mesh's
// edge lies where Wound::GetOffset says.
std::shared_ptr<engine::Mesh> BuildWoundMesh(const WoundDefinition& definition);

// The wound object under `parent`, in its own frame (x along, y the skin normal, z across):
//   <name> (Wound)
//     Top, Bottom   reference points at x = +length/2 and -length/2
//     Joints        one marker per fragment, at its middle on the axis
//     WoundMesh     SkinnedMeshRenderer + MeshCollider on `woundLayer`, just above the skin
// Every designer value of the Wound comes from the definition.
Wound& BuildWound(engine::Scene& scene, engine::Object* parent, const WoundDefinition& definition,
                  int woundLayer);

} // namespace content
