// The shaving stage's registry entry: its settings file and its shaver (hidden until placed, a
// scene root as the stage moves it in world space) with the cut hair's particles. The hair it
// shaves belongs to the level (see content/HairBuilder.h).

#include "game/stages/ShaveGameplayStage.h"

#include "content/Primitives.h"
#include "content/ToolLook.h"
#include "content/stages/StageEntry.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "game/stages/ShaveSettings.h"

namespace content
{
namespace
{
void ReadShave(detail::Fields& f, const StageSettings& shared, ShaveSettings& s)
{
  LayerMaskField(f, "shaveAreaLayer", shared.layers, s.shaveAreaLayer);
  LayerMaskField(f, "moveAreaLayer", shared.layers, s.moveAreaLayer);
  f.Vector("shaverOffset", s.shaverOffset);
  f.FloatIn("hapticInterval", s.hapticInterval, 0.0f, 10.0f);
  f.FloatIn("shaveRadius", s.shaveRadius, 0.001f, 0.5f);
}

ShaveGameplayStage& BuildShave(engine::Scene& scene, engine::Object* parent,
                               const ShaveSettings& settings)
{
  ShaveGameplayStage& stage =
      scene.CreateObject("ShaveGameplayStage", parent).AddComponent<ShaveGameplayStage>();
  settings.ApplyTo(stage);
  engine::Object& shaver = scene.CreateObject("Shaver");
  shaver.SetActive(false);
  // The cutting head lies on the skin across the shaver's path; the grip rises behind it.
  AddToolPart(scene, shaver, "Head", primitives::Box({0.03f, 0.006f, 0.008f}, "ShaverHead"),
              engine::Color{0.80f, 0.83f, 0.87f, 1.0f}, {0.0f, 0.003f, 0.0f});
  AddToolLook(scene, shaver, engine::Vec3(0.0f, 1.0f, -0.5f), 0.012f, 0.004f, 0.08f, 0.007f);
  stage.shaverTransform = &shaver;
  stage.hairParticle = &AddToolBurst(scene, shaver, "HairParticle",
                                     engine::Color{0.12f, 0.09f, 0.07f, 1.0f}, 0.003f, 4);
  return stage;
}
} // namespace

StageType RegisterShaveGameplayStage()
{
  StageType type = MakeStageType(ReadShave, BuildShave);
  type.needsWound = true;
  type.gameplayField = "hair";
  return type;
}

} // namespace content
