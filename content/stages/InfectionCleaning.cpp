// The infection cleaning's registry entry: its settings file and its cleaner (hidden until
// placed, a scene root as the stage moves it in world space) with the suction's particles. The
// blobs it sucks belong to the level (see content/InfectionBuilder.h).

#include "game/stages/InfectionCleaning.h"

#include "content/BodyLayout.h"
#include "content/GameSceneBuilder.h"
#include "content/InfectionBuilder.h"
#include "content/ToolLook.h"
#include "content/stages/StageEntry.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/Level.h"
#include "game/stages/Infection.h"
#include "game/stages/InfectionCleaningSettings.h"

#include <cmath>

namespace content
{
namespace
{
// Fills s field by field from the settings file. The two layer fields are resolved against the
// shared layer table, while the numbers are held to the ranges given here. idleLength only has to
// be above 0, but suckLength is bounded on both sides, from 0.05 to 1.5.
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
  stage.settings = settings;
  engine::Object& cleaner = scene.CreateObject("Cleaner");
  cleaner.SetActive(false);
  AddSuctionTipLook(scene, cleaner, engine::Vec3(0.0f, 1.0f, -0.4f));
  stage.cleanerTransform = &cleaner;
  stage.sucktionParticle = &AddToolBurst(scene, cleaner, "SucktionParticle",
                                         engine::Color{0.78f, 0.80f, 0.25f, 1.0f}, 0.004f, 8);
  return stage;
}

// Reads the level's blobs as pairs relative to the wound's middle. A faulty pair is reported and
// skipped rather than ending the loop, so one run reports every bad entry. A missing or wrongly
// typed list adds no positions, and size and color are still read.
InfectionDefinition ReadInfection(detail::Fields& f)
{
  InfectionDefinition d;
  if (const detail::Value* list = f.Find("positions", true))
  {
    if (!list->is_array())
      f.Error("positions",
              "expected an array of [along, across] pairs, found " + detail::Describe(*list));
    else
      for (size_t i = 0; i < list->size(); ++i)
      {
        const detail::Value& item = (*list)[i];
        const std::string path = detail::Indexed(f.Path("positions"), i);
        // The order of these tests matters: item[0] and item[1] are looked at only once the item
        // is known to be an array of two, and get<float> below runs only on numbers.
        if (!item.is_array() || item.size() != 2 || !item[0].is_number() || !item[1].is_number())
        {
          f.context().Error(path, "expected [along, across], two numbers");
          continue;
        }
        const engine::Vec2 p(item[0].get<float>(), item[1].get<float>());
        // Each axis is tested on its own and the limit itself is allowed: [0.3, -0.1] passes,
        // [0.31, 0] is refused.
        if (std::abs(p.x) > 0.3f || std::abs(p.y) > 0.3f)
        {
          f.context().Error(path, "must lie within 0.3 of the wound's middle either way");
          continue;
        }
        // Skipped entries leave no gap, so an index here can differ from the one in the file: if
        // entry 1 of three is refused, entry 2 is stored at index 1.
        d.positions.push_back(p);
      }
  }
  f.FloatIn("size", d.size, 0.003f, 0.05f, false);
  f.Colour("color", d.color, false);
  return d;
}

// The rule depends on the gameplay alone, so the definition stays unnamed. BuildLevelInfection
// needs the wound to find the skin around it.
void CheckInfection(const GameplayCheck& check, const InfectionDefinition&)
{
  if (!check.gameplay().wound)
    check.Error("", "has an infection but no wound to place it around");
}

void BuildLevelInfection(const GameplayBuild& b, const InfectionDefinition& definition)
{
  engine::Object& infections =
      BuildInfections(b.scene, &b.holder, definition, b.context.infectionLayer,
                      b.context.infectionAnimation, b.context.infectionSuckLength,
                      SkinAroundWound(b.context.patient, b.level.characterData.gender, b.wound));
  // The pose goes on the common parent, relative to the holder, and the parent is then published
  // as infectionParent, where the hint looks for its blob.
  infections.transform().SetLocalPosition(b.position);
  infections.transform().SetLocalRotation(b.rotation);
  b.out.infectionParent = &infections;
}
} // namespace

StageType RegisterInfectionCleaning()
{
  // The type must be complete before WithHint takes it. In the hint's path the last three points
  // are equal, which keeps the hand in place after it comes down from 0.03 to 0.004.
  StageType type =
      MakeStageType("InfectionCleaning", ReadInfectionCleaning, BuildInfectionCleaning);
  type.needsWound = true;
  type.levelData =
      MakeLevelDataHooks("infection", ReadInfection, CheckInfection, BuildLevelInfection);
  // Hold over the first blob: press and stay.
  return WithHint(
      type,
      {.path =
           {{0.0f, 0.03f, 0.0f}, {0.0f, 0.004f, 0.0f}, {0.0f, 0.004f, 0.0f}, {0.0f, 0.004f, 0.0f}},
       .loopSeconds = 1.6f,
       .pointing = true,
       .frame = [](const BaseGameplayStage&, const Gameplay& gameplay) -> std::optional<HintFrame>
       {
         // Without a parent, or with no blob found under it, the hint falls back to the wound's
         // frame.
         const engine::Object* parent = gameplay.infectionParent.Get();
         const Infection* blob = parent ? parent->GetComponentInChildren<Infection>() : nullptr;
         if (!blob)
           return WoundHintFrame(gameplay);
         return HintFrameAlong(blob->transform().position(), engine::math::kRight);
       }});
}

} // namespace content
