/*
 * Creates the infection blobs on the skin around a wound and the animation that removes them. Each
 * blob carries an Animator that plays the shared controller, an Infection that receives the same
 * animator, and an InfectionShrink that reads the animator's state and scales the blob to match.
 */
#include "content/InfectionBuilder.h"

#include "content/Primitives.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/geometry/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/stages/Infection.h"

namespace content
{

// Sets the scale afresh from restScale on each call, so nothing accumulates and leaving the Suck
// state restores full size. Progress is clamped, so the scale runs from 1 at the start to
// kSmallest at the end and stays there.
void InfectionShrink::LateUpdate()
{
  const engine::Animator* a = animator.Get();
  float scale = 1.0f;
  if (a)
  {
    const engine::Animator::StateInfo state = a->GetCurrentAnimatorStateInfo();
    if (state.IsName("Suck"))
      scale = 1.0f - (1.0f - kSmallest) * engine::math::Clamp01(state.normalizedTime);
  }
  transform().SetLocalScale(restScale * scale);
}

std::shared_ptr<const engine::AnimatorController> MakeInfectionAnimatorController(float idleLength,
                                                                                  float suckLength)
{
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->name = "InfectionAnimator";
  controller->AddTrigger("Suck");
  controller->AddState("idle", idleLength, true);
  controller->AddState("Suck", suckLength, false);
  // Attaches to the state added last, so this must directly follow the AddState for Suck.
  controller->layers.front().states.back().events.push_back(
      {1.0f, std::string(Infection::kDisableEvent)});
  controller->AddTriggerTransition("", "Suck", "Suck");
  return controller;
}

engine::Object& BuildInfections(engine::Scene& scene, engine::Object* parent,
                                const InfectionDefinition& definition, int infectionLayer,
                                std::shared_ptr<const engine::AnimatorController> animation,
                                float suckLength, const SkinDepth& skin)
{
  engine::Object& group = scene.CreateObject("Infections", parent);
  const float radius = definition.size * 0.5f;
  // A few lump patterns shared round the blobs, so neighbours differ.
  constexpr int kPatterns = 3;
  std::shared_ptr<engine::Mesh> meshes[kPatterns];
  for (int i = 0; i < kPatterns; ++i)
    meshes[i] = primitives::Blob(radius, i, "Infection");
  auto material = std::make_shared<engine::Material>("Infection", definition.color);
  int index = 0;
  for (const engine::Vec2& at : definition.positions)
  {
    // Where the skin gives no depth, the blob is placed as if the depth were 0.
    const std::optional<float> depth = skin(at);
    engine::Object& blob = scene.CreateObject("Infection", &group);
    blob.layer = infectionLayer;
    blob.transform().SetLocalPosition(
        engine::Vec3(at.x, radius * 0.3f - depth.value_or(0.0f), at.y));
    // Flattened to 0.6 of its height with its centre 0.3 radius above the skin, a blob rises about
    // 0.9 radius and sinks about 0.3, which hides its underside.
    blob.transform().SetLocalScale(engine::Vec3(1.0f, 0.6f, 1.0f));
    auto& renderer = blob.AddComponent<engine::MeshRenderer>();
    renderer.SetSharedMesh(meshes[index++ % kPatterns]);
    renderer.SetSharedMaterial(material);
    blob.AddComponent<engine::SphereCollider>().SetRadius(radius);
    auto& animator = blob.AddComponent<engine::Animator>();
    animator.SetController(animation);
    auto& shrink = blob.AddComponent<InfectionShrink>();
    shrink.animator = &animator;
    // Read after the flattening above; taken earlier, it would make LateUpdate undo it.
    shrink.restScale = blob.transform().localScale();
    Infection& infection = blob.AddComponent<Infection>();
    infection.animator = &animator;
    // One second longer than the animation, so the clip can finish within the limit.
    infection.maxSuckSeconds = suckLength + 1.0f;
  }
  return group;
}

} // namespace content
