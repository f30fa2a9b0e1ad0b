#pragma once

#include "content/DirtDefinition.h"

#include <memory>
#include <string>

namespace engine
{
class Mesh;
class Object;
class Scene;
} // namespace engine

namespace content
{

// The patch's mesh in the wound's frame (x along, y out of the skin, z across), every triangle
// facing +y, uv (0, 0) at the corner (-length/2, -width/2). With `bendRadius` > 0 it wraps a
// limb of that radius (the sides curve down towards the skin); 0 keeps it flat. It floats a
// little above the wound, so the wound shows through where the dirt is wiped off.
std::shared_ptr<engine::Mesh> BuildDirtMesh(const DirtDefinition& definition, float bendRadius);

// The dirt object under `parent`, posed like the wound it covers (the caller sets the pose):
//   <name>   MeshRenderer (its own transparent material, showing the paintable texture),
//            MeshCollider on `dirtLayer`, PaintableTexture (textureSize, the dirt's colour),
//            Paintable (activated at build, so it shows dirty before its stage starts)
engine::Object& BuildDirt(engine::Scene& scene, engine::Object* parent,
                          const DirtDefinition& definition, float bendRadius, int dirtLayer);

} // namespace content
