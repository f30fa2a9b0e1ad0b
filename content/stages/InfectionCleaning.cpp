// The infection cleaning's registry entry: its settings file and its cleaner (hidden until
// placed, a scene root as the stage moves it in world space) with the suction's particles. The
// blobs it sucks belong to the level (see content/InfectionBuilder.h).

#include "game/stages/InfectionCleaning.h"

#include "content/ToolLook.h"
#include "content/stages/StageEntry.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "game/stages/InfectionCleaningSettings.h"

namespace content
{
namespace
{
void ReadInfectionCleaning(detail::Fields& f, const StageSettings& shared,
                           InfectionCleaningSettings& s)
{
  LayerMaskField(f, "infectionLayer", shared.layers, s.infectionLayer);
  LayerMaskField(f, "moveAreaLayer", shared.layers, s.moveAreaLayer);
  f.Vector("cleanerOffset", s.cleanerOffset);
  f.FloatIn("suctionRadius", s.suctionRadius, 0.001f, 0.5f);
  f.FloatAbove("idleLength", s.idleLength, 0.0f);
  f.FloatIn("suckLength", s.suckLength, 0.05f, 1.5f);
}

InfectionCleaning& BuildInfectionCleaning(engine::Scene& scene, engine::Object* parent,
                                          const InfectionCleaningSettings& settings)
{
  InfectionCleaning& stage =
      scene.CreateObject("InfectionCleaning", parent).AddComponent<InfectionCleaning>();
  settings.ApplyTo(stage);
  engine::Object& cleaner = scene.CreateObject("Cleaner");
  cleaner.SetActive(false);
  AddToolLook(scene, cleaner, engine::Vec3(0.0f, 1.0f, -0.4f), 0.05f, 0.003f, 0.08f, 0.006f);
  stage.cleanerTransform = &cleaner;
  stage.sucktionParticle = &AddToolBurst(scene, cleaner, "SucktionParticle",
                                         engine::Color{0.78f, 0.80f, 0.25f, 1.0f}, 0.004f, 8);
  return stage;
}
} // namespace

StageType RegisterInfectionCleaning()
{
  StageType type = MakeStageType(ReadInfectionCleaning, BuildInfectionCleaning);
  type.needsWound = true;
  type.gameplayField = "infection";
  return type;
}

} // namespace content
