#pragma once

#include "content/ContentLoader.h"
#include "engine/math/Math.h"

#include <functional>
#include <memory>
#include <optional>

namespace engine
{
class Object;
class Scene;
struct AnimatorController;
} // namespace engine
class HairController;
class InfectionCleaning;
class Injection;
class ShaveGameplayStage;

// The scene objects of the skin stages and of what they work on, tuned from the stage settings
// and the level files. Tools are scene roots (the stages move them in world space), hidden until
// placed, drawn only (no colliders: the stages' ray casts never hit their own tool):
//   ShaveGameplayStage   Shaver: a head across the tip on a grip, HairParticle below it
//   InfectionCleaning    Cleaner: a suction tube, SucktionParticle at its tip
//   Injection            Syringe: Needle, Barrel (Pusher: the plunger, local y 1 drawn out and 0
//                        pushed home), Tutorial (a hint beside the thumb rest)
namespace content
{
ShaveGameplayStage& BuildShaveStage(engine::Scene& scene, engine::Object* parent,
                                    const ShaveSettings& settings);
InfectionCleaning& BuildInfectionCleaningStage(engine::Scene& scene, engine::Object* parent,
                                               const InfectionCleaningSettings& settings);
Injection& BuildInjectionStage(engine::Scene& scene, engine::Object* parent,
                               const InjectionSettings& settings);

// How far below the wound's plane the skin lies at a point (along, across the wound from its
// middle, world units); nothing where the point is off the body part.
using SkinDepth = std::function<std::optional<float>(const engine::Vec2& alongAcross)>;
// A flat skin: the wound's plane everywhere.
SkinDepth FlatSkin();

// The rotation of a hair field in the wound's frame: the field's local x runs along the wound, y
// across it and z into the skin, so its strands' x-y are the coordinates of the shave ellipse.
engine::Quat HairFrameInWound();

// A hair field (HairController) under `parent`, one HairPart strand per cell of the generator's
// grid that lies on the skin, standing out of it; put it on the wound with HairFrameInWound.
HairController& BuildHair(engine::Scene& scene, engine::Object* parent,
                          const HairDefinition& definition, const SkinDepth& skin);

// The animation of the infection blobs: a looping "idle" of `idleLength` seconds, and the trigger
// "Suck" into a "Suck" state of `suckLength` whose end raises "DisableObject".
std::shared_ptr<const engine::AnimatorController> MakeInfectionAnimatorController(float idleLength,
                                                                                  float suckLength);

// The infection of a gameplay under `parent`, in the wound's frame: "Infections", one blob per
// position (Infection, its Animator, a sphere collider on `infectionLayer`) lying on the skin.
engine::Object& BuildInfections(engine::Scene& scene, engine::Object* parent,
                                const InfectionDefinition& definition, int infectionLayer,
                                std::shared_ptr<const engine::AnimatorController> animation,
                                float suckLength, const SkinDepth& skin);

} // namespace content
