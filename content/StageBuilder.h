#pragma once

#include "engine/math/Math.h"

namespace engine
{
class Object;
class Scene;
} // namespace engine
class LanceCutGameplayStage;
class SewWoundGameplayStage;
struct LanceCutSettings;
struct SewWoundSettings;

// The scene objects of the wound stages, tuned from the stage settings:
//   LanceCutGameplayStage   its lance (hidden until placed) with the blood effect
//   SewWoundGameplayStage   with AutoSewWithSpline (needle, spline node, hint, yarn template)
//                           and StapleTypeStitch (staple template: two ends and a line)
// The tools are scene roots, as the stages move them in world space.
namespace content
{
// What the player sees of a tool: a steel part from the tip (the tool's origin, where it touches
// the skin) up along `axis`, and a coloured grip above it. Drawn only: no colliders, so the
// stages' ray casts never hit their own tool.
void AddToolLook(engine::Scene& scene, engine::Object& tool, const engine::Vec3& axis,
                 float steelLength, float steelRadius, float gripLength, float gripRadius);

LanceCutGameplayStage& BuildLanceCutStage(engine::Scene& scene, engine::Object* parent,
                                          const LanceCutSettings& settings);
SewWoundGameplayStage& BuildSewWoundStage(engine::Scene& scene, engine::Object* parent,
                                          const SewWoundSettings& settings);
} // namespace content
