// The clean-up's registry entry: its settings file and its objects, the stage with its decal
// painter and the cotton (a scene root, hidden until placed, drawn only: no collider, so the
// stage's ray casts never hit it).

#include "game/stages/CleanUpGameplayStage.h"

#include "content/Primitives.h"
#include "content/stages/StageEntry.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/stages/CleanUpSettings.h"
#include "platform/painting/DecalPainter.h"

namespace content
{
namespace
{
// Clean texels are those whose blue is above this.
constexpr float kCleanBlue = 128.0f / 255.0f;

void ReadCleanUp(detail::Fields& f, const StageSettings& shared, CleanUpSettings& s)
{
  LayerMaskField(f, "characterLayer", shared.layers, s.characterLayer);
  LayerMaskField(f, "moveAreaLayer", shared.layers, s.moveAreaLayer);
  LayerMaskField(f, "dirtLayer", shared.layers, s.dirtLayer);
  f.Vector("cleanerOffset", s.cleanerOffset);
  f.FloatIn("hapticInterval", s.hapticInterval, 0.0f, 10.0f);
  f.FloatIn("cottonRadius", s.cottonRadius, 0.001f, 0.2f);
  if (const detail::Value* v = f.Find("decal", true))
  {
    detail::Fields d(*v, f.Path("decal"), f.context());
    d.FloatIn("radius", s.decalRadius, 0.001f, 0.5f);
    if (d.Colour("color", s.decalColor) && !(s.decalColor.b > kCleanBlue))
      d.Error("color", "its blue must be above 128 of 255, or painted dirt never counts as clean");
    d.FloatIn("opacity", s.decalOpacity, 0.0f, 1.0f);
    d.FloatIn("hardness", s.decalHardness, 0.0f, 1.0f);
  }
}

CleanUpGameplayStage& BuildCleanUp(engine::Scene& scene, engine::Object* parent,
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
} // namespace

StageType RegisterCleanUpGameplayStage()
{
  return MakeStageType(ReadCleanUp, BuildCleanUp);
}

} // namespace content
