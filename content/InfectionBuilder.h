#pragma once

#include "content/InfectionDefinition.h"
#include "content/SkinSurface.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <memory>

namespace engine
{
class Animator;
class Object;
class Scene;
struct AnimatorController;
} // namespace engine

namespace content
{
// The animation of the infection blobs: a looping "idle" of `idleLength` seconds, and the trigger
// "Suck" into a "Suck" state of `suckLength` whose end raises "DisableObject".
std::shared_ptr<const engine::AnimatorController> MakeInfectionAnimatorController(float idleLength,
                                                                                  float suckLength);

// Shrinks its blob while the blob's animator plays "Suck", from its rest scale down to a fifth at
// the state's end, so the blob is seen drawn into the suction tip; back at rest otherwise.
class InfectionShrink : public engine::Component
{
public:
  engine::Ref<engine::Animator> animator;
  engine::Vec3 restScale{1.0f};
  static constexpr float kSmallest = 0.2f;

protected:
  void LateUpdate() override;
};

// The infection of a gameplay under `parent`, in its wound's frame (x along, y out of the skin,
// z across):
//   Infections
//     Infection   one blob per position, a lumpy bump half sunk into the skin: Infection, its
//                 Animator, InfectionShrink, a sphere collider on `infectionLayer`; a blob whose
//                 animation event does not come goes suckLength + 1 s after its suck began
engine::Object& BuildInfections(engine::Scene& scene, engine::Object* parent,
                                const InfectionDefinition& definition, int infectionLayer,
                                std::shared_ptr<const engine::AnimatorController> animation,
                                float suckLength, const SkinDepth& skin);
} // namespace content
