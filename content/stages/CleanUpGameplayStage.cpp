// The clean-up's registry entry: its settings file and its objects, the stage with its decal
// painter and the cotton (a scene root, hidden until placed, drawn only: no collider, so the
// stage's ray casts never hit it).

#include "game/stages/CleanUpGameplayStage.h"

#include "content/BodyLayout.h"
#include "content/ContentLoader.h"
#include "content/DirtBuilder.h"
#include "content/GameSceneBuilder.h"
#include "content/Primitives.h"
#include "content/stages/StageEntry.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Level.h"
#include "game/stages/CleanUpSettings.h"
#include "platform/painting/DecalPainter.h"

#include <cmath>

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
  if (LayerMaskField(f, "dirtLayer", shared.layers, s.dirtLayer))
    MaskMustInclude(f, "dirtLayer", s.dirtLayer, shared, "Dirt", "the dirt patches");
  f.Vector("cleanerOffset", s.cleanerOffset);
  f.FloatIn("hapticInterval", s.hapticInterval, 0.0f, 10.0f);
  f.FloatIn("cottonRadius", s.cottonRadius, 0.001f, 0.2f);
  if (const detail::Value* v = f.Find("decal", true))
  {
    detail::Fields d(*v, f.Path("decal"), f.context());
    d.FloatIn("radius", s.decalRadius, 0.001f, 0.5f);
    if (d.Colour("color", s.decalColor) && !(s.decalColor.b > kCleanBlue))
      d.Error("color", "its blue must be above 128 of 255, or painted dirt never counts as clean");
    // A decal of no strength paints nothing: the dirt would stay.
    if (d.FloatIn("opacity", s.decalOpacity, 0.0f, 1.0f) && !(s.decalOpacity > 0.0f))
      d.Error("opacity", "must be above 0, or the cotton wipes nothing off");
    d.FloatIn("hardness", s.decalHardness, 0.0f, 1.0f);
  }
}

CleanUpGameplayStage& BuildCleanUp(engine::Scene& scene, engine::Object* parent,
                                   const CleanUpSettings& settings)
{
  engine::Object& stageObject = scene.CreateObject("CleanUpGameplayStage", parent);
  auto& stage = stageObject.AddComponent<CleanUpGameplayStage>();
  stage.decalPainter = &stageObject.AddComponent<platform::DecalPainter>();

  // A cotton pad, its underside on the skin; its origin is the contact.
  engine::Object& cotton = scene.CreateObject("Cotton");
  cotton.SetActive(false);
  engine::Object& ball = scene.CreateObject("CottonBall", &cotton);
  const float r = settings.cottonRadius;
  ball.transform().SetLocalPosition(engine::Vec3(0.0f, r * 0.4f, 0.0f));
  auto& renderer = ball.AddComponent<engine::MeshRenderer>();
  renderer.SetSharedMesh(primitives::CottonPad(r, "Cotton"));
  renderer.SetSharedMaterial(
      std::make_shared<engine::Material>("Cotton", engine::Color{0.97f, 0.97f, 0.95f, 1.0f}));
  stage.cottonTransform = &cotton;
  stage.settings = settings;
  platform::DecalPainter& painter = *stage.decalPainter;
  painter.radius = settings.decalRadius;
  painter.color = settings.decalColor;
  painter.opacity = settings.decalOpacity;
  painter.hardness = settings.decalHardness;
  return stage;
}

// Dirty texels keep their blue at or below this.
constexpr float kMaxDirtyBlue = 128.0f / 255.0f;
// On a limb the patch may cover at most this share of its width (the whole top half), so its
// sides stay on the skin.
constexpr float kLimbCover = 1.0f;

DirtDefinition ReadDirt(detail::Fields& f)
{
  DirtDefinition d;
  if (f.String("name", d.name, false) && d.name.empty())
    f.Error("name", "must not be empty");
  f.FloatIn("length", d.length, 0.02f, 0.6f);
  f.FloatIn("width", d.width, 0.02f, 0.6f);
  f.IntIn("textureSize", d.textureSize, 16, 2048);
  if (f.Colour("color", d.color) && d.color.b > kMaxDirtyBlue)
    f.Error("color", "its blue is " + std::to_string(std::lround(d.color.b * 255.0f)) +
                         " of 255: dirt must stay at or below 128, or it counts as clean");
  return d;
}

// The radius the dirt of a wound bends around (0 on the flat chest and belly).
float DirtBendRadius(const PatientDefinition& patient, Gender gender, const WoundDefinition& wound)
{
  if (!IsLimb(wound.bodyPart))
    return 0.0f;
  const BodyLayout layout = ComputeBodyLayout(patient.Model(gender).body);
  return SkinPointOf(layout, wound.bodyPart, wound.along, 0.0f).halfWidth;
}

// The dirt needs its wound to lie over, covering it whole; on a limb it must not be wider than
// the limb.
void CheckDirt(const GameplayCheck& check, const DirtDefinition& dirt)
{
  if (!check.gameplay().wound)
  {
    check.Error("wound", "missing: the dirt lies over the gameplay's wound");
    return;
  }
  // It covers the wound, opened as wide as it gets (its edges move out twice openedOffset).
  const WoundDefinition& wound = *check.gameplay().wound;
  if (dirt.length < wound.length)
    check.Error("dirt.length", detail::Fields::Number(dirt.length) +
                                   " leaves the ends of the wound bare (its length is " +
                                   detail::Fields::Number(wound.length) + ")");
  if (dirt.width < 4.0f * wound.openedOffset)
    check.Error("dirt.width", detail::Fields::Number(dirt.width) +
                                  " leaves the sides of the opened wound bare (it opens " +
                                  detail::Fields::Number(4.0f * wound.openedOffset) + " wide)");
  const float radius =
      DirtBendRadius(check.content.patient, check.level.levelTemplate.characterData.gender, wound);
  if (radius > 0.0f && dirt.width > 2.0f * radius * kLimbCover)
    check.Error("dirt.width", detail::Fields::Number(dirt.width) + " is wider than the " +
                                  ToString(wound.bodyPart) + " allows (at most " +
                                  detail::Fields::Number(2.0f * radius * kLimbCover) + ")");
}

void BuildLevelDirt(const GameplayBuild& b, const DirtDefinition& definition)
{
  engine::Object& dirt =
      BuildDirt(b.scene, &b.holder, definition,
                {DirtBendRadius(b.context.patient, b.level.characterData.gender, b.wound),
                 2.0f * b.wound.openedOffset},
                b.context.dirtLayer);
  dirt.transform().SetLocalPosition(b.position);
  dirt.transform().SetLocalRotation(b.rotation);
  b.out.dirtRenderer = &dirt;
}
} // namespace

StageType RegisterCleanUpGameplayStage()
{
  StageType type = MakeStageType("CleanUpGameplayStage", ReadCleanUp, BuildCleanUp);
  type.levelData = MakeLevelDataHooks("dirt", ReadDirt, CheckDirt, BuildLevelDirt);
  // Rub the dirt: a flat hand going round over it.
  return WithHint(type, {.path = {{-0.03f, 0.003f, 0.0f},
                                  {0.0f, 0.003f, 0.02f},
                                  {0.03f, 0.003f, 0.0f},
                                  {0.0f, 0.003f, -0.02f}},
                         .loopSeconds = 1.0f,
                         .pointing = false,
                         .frame = [](const BaseGameplayStage&, const Gameplay& gameplay)
                         { return WoundHintFrame(gameplay); }});
}

} // namespace content
