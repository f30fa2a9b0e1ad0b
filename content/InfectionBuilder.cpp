#include "content/InfectionBuilder.h"

#include "content/Primitives.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/stages/Infection.h"

namespace content
{

std::shared_ptr<const engine::AnimatorController> MakeInfectionAnimatorController(float idleLength,
                                                                                  float suckLength)
{
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->name = "InfectionAnimator";
  controller->AddTrigger("Suck");
  controller->AddState("idle", idleLength, true);
  controller->AddState("Suck", suckLength, false);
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
  auto mesh = primitives::Sphere(radius, 12, 8, "Infection");
  auto material = std::make_shared<engine::Material>("Infection", definition.color);
  for (const engine::Vec2& at : definition.positions)
  {
    const std::optional<float> depth = skin(at);
    engine::Object& blob = scene.CreateObject("Infection", &group);
    blob.layer = infectionLayer;
    blob.transform().SetLocalPosition(
        engine::Vec3(at.x, radius * 0.3f - depth.value_or(0.0f), at.y));
    blob.transform().SetLocalScale(engine::Vec3(1.0f, 0.6f, 1.0f));
    auto& renderer = blob.AddComponent<engine::MeshRenderer>();
    renderer.SetSharedMesh(mesh);
    renderer.SetSharedMaterial(material);
    blob.AddComponent<engine::SphereCollider>().SetRadius(radius);
    auto& animator = blob.AddComponent<engine::Animator>();
    animator.SetController(animation);
    Infection& infection = blob.AddComponent<Infection>();
    infection.animator = &animator;
    infection.maxSuckSeconds = suckLength + 1.0f;
  }
  return group;
}

} // namespace content
