/*
 * Builds the clean-up stage with its decal painter and a flattened cotton ball, which starts
 * hidden and is linked to the stage before the settings are applied.
 */
#include "content/CleanUpStageBuilder.h"

#include "content/Primitives.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/stages/CleanUpGameplayStage.h"
#include "game/stages/CleanUpSettings.h"
#include "platform/painting/DecalPainter.h"

namespace content
{

CleanUpGameplayStage& BuildCleanUpStage(engine::Scene& scene, engine::Object* parent,
                                        const CleanUpSettings& settings)
{
  engine::Object& stageObject = scene.CreateObject("CleanUpGameplayStage", parent);
  auto& stage = stageObject.AddComponent<CleanUpGameplayStage>();
  stage.decalPainter = &stageObject.AddComponent<platform::DecalPainter>();

  // A ball of cotton, a little flattened where it touches the skin; its origin is the contact.
  engine::Object& cotton = scene.CreateObject("Cotton");
  cotton.SetActive(false);
  engine::Object& ball = scene.CreateObject("CottonBall", &cotton);
  const float r = settings.cottonRadius;
  // The lift equals the flattened half-height, so the ball's lowest point is the parent's origin:
  // with r = 0.02 the centre lies at 0.014 and the bottom at 0. The lift and the y scale must
  // change together.
  ball.transform().SetLocalPosition(engine::Vec3(0.0f, r * 0.7f, 0.0f));
  ball.transform().SetLocalScale(engine::Vec3(1.0f, 0.7f, 1.0f));
  auto& renderer = ball.AddComponent<engine::MeshRenderer>();
  renderer.SetSharedMesh(primitives::Sphere(r, 16, 10, "Cotton"));
  renderer.SetSharedMaterial(
      std::make_shared<engine::Material>("Cotton", engine::Color{0.97f, 0.97f, 0.95f, 1.0f}));
  stage.cottonTransform = &cotton;
  settings.ApplyTo(stage);
  return stage;
}

} // namespace content
