#pragma once

#include "engine/math/Math.h"

namespace engine
{
class Object;
class Scene;
} // namespace engine
class GlassPickingGameplayStage;
struct GlassPickingSettings;

namespace content
{
struct GlassDefinition;
struct ShardDefinition;

// The glass-picking stage with both ways of picking, tuned from the stage settings:
//   GlassPickingGameplayStage
//     ObjectPickingWithTool   the pliers (a scene root, hidden until placed): tip at the root's
//                             origin, two jaws, the handles above
//     ObjectPickingWithHand
//   Tray                      a scene root, hidden until a stage slides it into view: a flat box
//                             with its collider on `trayLayer`, GlassesAtTray on its top
// Both ways share the tray.
GlassPickingGameplayStage& BuildGlassPickingStage(engine::Scene& scene, engine::Object* parent,
                                                  const GlassPickingSettings& settings,
                                                  int trayLayer);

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
