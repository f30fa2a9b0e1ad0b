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

// How the patch lies on the body: on a limb it wraps the limb's radius (0: flat, as on the
// chest), except over the wound's own flat strip (half its width either side of the middle),
// which it covers flat.
struct DirtFit
{
  float bendRadius = 0.0f;
  float flatHalfWidth = 0.0f;
};

// The patch's mesh in the wound's frame (x along, y out of the skin, z across), every triangle
// facing +y, uv (0, 0) at the corner (-length/2, -width/2), shaped by `fit`. It floats a little
// above the wound, so the wound shows through where the dirt is wiped off.
std::shared_ptr<engine::Mesh> BuildDirtMesh(const DirtDefinition& definition, const DirtFit& fit);

// The dirt object under `parent`, posed like the wound it covers (the caller sets the pose):
//   <name>   MeshRenderer (its own transparent material, showing the paintable texture),
//            MeshCollider on `dirtLayer`, PaintableTexture (textureSize, the dirt's colour),
//            Paintable (activated at build, so it shows dirty before its stage starts)
engine::Object& BuildDirt(engine::Scene& scene, engine::Object* parent,
                          const DirtDefinition& definition, const DirtFit& fit, int dirtLayer);

} // namespace content
