#pragma once

#include "content/LevelDefinition.h"
#include "content/SkinSurface.h"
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
// rowsPerFragment rows per fragment, lying on `skin` (below the local xz plane by the skin's
// depth, see SkinSurface.h), every triangle facing up (+y); local x runs along the wound (top
// reference point at +length/2), z across it. Vertex colours darken from the edges (the skin's
// cut) to the middle (the cavity), so an opened wound shows its depth. Blend shape i
// opens fragment i: its edges move out from closedOffset to openedOffset, its lips half as far,
// and its middle sinks by `depth` but no deeper than the skin (rows shared by two fragments take
// half from each). The last
// blend shape, the general one, moves every edge out by a further openedOffset. So the mesh's
// edge lies where Wound::GetOffset says.
std::shared_ptr<engine::Mesh> BuildWoundMesh(const WoundDefinition& definition,
                                             const SkinDepth& skin = FlatSkin());

// The wound object under `parent`, in its own frame (x along, y the skin normal, z across):
//   <name> (Wound)
//     Top, Bottom   reference points at x = +length/2 and -length/2
//     Joints        one marker per fragment, at its middle on the axis
//     WoundMesh     SkinnedMeshRenderer + MeshCollider on `woundLayer`, just above `skin`
// Every designer value of the Wound comes from the definition.
Wound& BuildWound(engine::Scene& scene, engine::Object* parent, const WoundDefinition& definition,
                  int woundLayer, const SkinDepth& skin = FlatSkin());

} // namespace content
