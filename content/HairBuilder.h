#pragma once

#include "content/HairDefinition.h"
#include "content/SkinSurface.h"

namespace engine
{
class Object;
class Scene;
} // namespace engine
class HairController;

namespace content
{
// The rotation of a hair field in its wound's frame: the field's local x runs along the wound, y
// across it and z into the skin, so the strands' own x-y are the coordinates of the shave
// ellipse.
engine::Quat HairFrameInWound();

// A hair field under `parent`:
//   Hair (HairController: the definition's shave ellipse)
//     HairPart   one strand per cell of the hair generator's grid that lies on the skin (a little
//                off the cell's centre, the same on every build), standing out of the skin
//       Strand   its look, drawn only
// Put it on the wound with HairFrameInWound.
HairController& BuildHair(engine::Scene& scene, engine::Object* parent,
                          const HairDefinition& definition, const SkinDepth& skin);
} // namespace content
