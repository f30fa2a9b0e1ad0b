// The lance cut's registry entry: its settings file and its objects, the lance (hidden until
// placed, a scene root as the stage moves it in world space) with the blood drops of the cut.

#include "game/stages/LanceCutGameplayStage.h"

#include "content/ToolLook.h"
#include "content/stages/StageEntry.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "game/stages/LanceCutSettings.h"

namespace content
{
namespace
{
void ReadLanceCut(detail::Fields& f, const StageSettings& shared, LanceCutSettings& s)
{
  f.FloatAbove("lanceSpeed", s.lanceSpeed, 0.0f);
  LayerMaskField(f, "characterLayer", shared.layers, s.characterLayer);
  LayerMaskField(f, "moveAreaLayer", shared.layers, s.moveAreaLayer);
  f.Vector("lanceOffset", s.lanceOffset);
}

LanceCutGameplayStage& BuildLanceCut(engine::Scene& scene, engine::Object* parent,
                                     const LanceCutSettings& settings)
{
  engine::Object& stageObject = scene.CreateObject("LanceCutGameplayStage", parent);
  LanceCutGameplayStage& stage = stageObject.AddComponent<LanceCutGameplayStage>();
  stage.settings = settings;
  engine::Object& lance = scene.CreateObject("Lance");
  lance.SetActive(false);
  AddScalpelLook(scene, lance, engine::Vec3(0.0f, 1.0f, -0.7f));
  engine::Object& blood = scene.CreateObject("BloodParticle", &lance);
  stage.lanceTransform = &lance;
  auto& drops = blood.AddComponent<engine::ParticleSystem>();
  // A few small drops that spring from the cut and fall back onto the skin.
  drops.startColor = engine::Color{0.55f, 0.04f, 0.05f, 1.0f};
  drops.startSize = 0.007f;
  drops.startSpeed = 0.15f;
  drops.startLifetime = 0.5f;
  drops.gravityModifier = 0.05f;
  drops.burstCount = 10;
  drops.duration = 0.2f;
  stage.bloodParticle = &drops;
  return stage;
}
} // namespace

StageType RegisterLanceCutGameplayStage()
{
  StageType type = MakeStageType("LanceCutGameplayStage", ReadLanceCut, BuildLanceCut);
  type.woundUse = StageType::WoundUse::Opens;
  // Drag along the cut from where it starts the way it goes: press, draw, lift, back.
  return WithHint(
      type,
      {.path =
           {{0.0f, 0.003f, 0.0f}, {0.08f, 0.003f, 0.0f}, {0.08f, 0.03f, 0.0f}, {0.0f, 0.03f, 0.0f}},
       .loopSeconds = 1.6f,
       .pointing = true,
       .frame = [](const BaseGameplayStage& stage, const Gameplay&) -> std::optional<HintFrame>
       {
         const auto& lance = static_cast<const LanceCutGameplayStage&>(stage);
         if (!lance.GetWound())
           return std::nullopt;
         return HintFrameAlong(lance.CutStart(), lance.CutEnd() - lance.CutStart());
       }});
}

} // namespace content
