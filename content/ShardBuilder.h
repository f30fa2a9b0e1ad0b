#pragma once

#include "content/GlassDefinition.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

#include <memory>

namespace engine
{
class Mesh;
class Object;
class Scene;
} // namespace engine

namespace content
{
// A drawn part (no collider) under `parent`: `mesh` centred at `at`, its local y turned onto
// `axis`, in a material of its own of `color`.
void AddPart(engine::Scene& scene, engine::Object& parent, const char* name,
             std::shared_ptr<engine::Mesh> mesh, const engine::Vec3& at, const engine::Vec3& axis,
             const engine::Color& color);

// One foreign object under `parent`, placed in the wound frame that `parent` stands for (x along
// the wound, y out of the skin, z across): its origin a little under the skin, leaning as the
// definition says, its collider on `glassLayer`, its GlassShard's reference point at the top
// with the up axis along the lean (the way it comes out).
engine::Object& BuildShard(engine::Scene& scene, engine::Object& parent,
                           const ShardDefinition& definition, int glassLayer);

// The objects of a gameplay: "Glass" under `holder`, at the wound's pose (local to `holder`),
// holding one object per definition.
engine::Object& BuildGlassObjects(engine::Scene& scene, engine::Object& holder,
                                  const GlassDefinition& definition,
                                  const engine::Vec3& woundLocalPosition,
                                  const engine::Quat& woundLocalRotation, int glassLayer);
} // namespace content
