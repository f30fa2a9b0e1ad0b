#pragma once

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
LanceCutGameplayStage& BuildLanceCutStage(engine::Scene& scene, engine::Object* parent,
                                          const LanceCutSettings& settings);
SewWoundGameplayStage& BuildSewWoundStage(engine::Scene& scene, engine::Object* parent,
                                          const SewWoundSettings& settings);
} // namespace content
