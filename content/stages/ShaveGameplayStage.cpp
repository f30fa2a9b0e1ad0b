// The shaving stage's registry entry: its settings file and its shaver (hidden until placed, a
// scene root as the stage moves it in world space) with the cut hair's particles. The hair it
// shaves belongs to the level (see content/HairBuilder.h).

#include "game/stages/ShaveGameplayStage.h"

#include "content/BodyLayout.h"
#include "content/GameSceneBuilder.h"
#include "content/HairBuilder.h"
#include "content/ToolLook.h"
#include "content/stages/StageEntry.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/Level.h"
#include "game/stages/HairController.h"
#include "game/stages/HairGenerator.h"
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
  stage.settings = settings;
  engine::Object& shaver = scene.CreateObject("Shaver");
  shaver.SetActive(false);
  // The razor's head lies on the skin across the shaver's path; the handle rises behind it.
  AddRazorLook(scene, shaver, engine::Vec3(0.0f, 1.0f, -0.5f));
  stage.shaverTransform = &shaver;
  stage.hairParticle = &AddToolBurst(scene, shaver, "HairParticle",
                                     engine::Color{0.12f, 0.09f, 0.07f, 1.0f}, 0.003f, 4);
  return stage;
}

// At most this many strands per field: a bigger grid is a typing slip, not a design.
constexpr int kMaxHairStrands = 5000;

HairDefinition ReadHair(detail::Fields& f)
{
  HairDefinition h;
  f.Vector("offset", h.offset, false);
  bool sized = f.Vector("size", h.size);
  if (sized && !(h.size.x >= 0.01f && h.size.x <= 0.6f && h.size.y >= 0.01f && h.size.y <= 0.6f))
  {
    f.Error("size", "each side must lie between 0.01 and 0.6");
    sized = false;
  }
  if (f.IntIn("density", h.density, 1, 1000) && sized)
  {
    const HairGenerator::Grid grid = HairGenerator::GridOf(h.size, h.density);
    if (grid.columns < 1 || grid.rows < 1)
      f.Error("density", "gives a grid of " + std::to_string(grid.columns) + " x " +
                             std::to_string(grid.rows) + " cells: no strand at all");
    else if (grid.columns * grid.rows > kMaxHairStrands)
      f.Error("density", "gives " + std::to_string(grid.columns * grid.rows) +
                             " strands, more than " + std::to_string(kMaxHairStrands));
  }
  f.Vector("shaveAreaOffset", h.shaveAreaOffset);
  if (f.Vector("shaveAreaRadiuses", h.shaveAreaRadiuses) &&
      !(h.shaveAreaRadiuses.x > 0.0f && h.shaveAreaRadiuses.y > 0.0f))
    f.Error("shaveAreaRadiuses", "both half-axes must be above 0");
  f.FloatIn("strandLength", h.strandLength, 0.001f, 0.05f, false);
  f.Colour("color", h.color, false);
  return h;
}

void CheckHair(const GameplayCheck& check, const HairDefinition&)
{
  if (!check.gameplay().wound)
    check.Error("", "has hair but no wound to place it around");
}

void BuildLevelHair(const GameplayBuild& b, const HairDefinition& definition)
{
  HairController& hair =
      BuildHair(b.scene, &b.holder, definition,
                SkinAroundWound(b.context.patient, b.level.characterData.gender, b.wound));
  hair.transform().SetLocalPosition(b.position);
  hair.transform().SetLocalRotation(b.rotation * HairFrameInWound());
  b.out.hairController = &hair.object();
}
} // namespace

StageType RegisterShaveGameplayStage()
{
  StageType type = MakeStageType("ShaveGameplayStage", ReadShave, BuildShave);
  type.needsWound = true;
  type.levelData = MakeLevelDataHooks("hair", ReadHair, CheckHair, BuildLevelHair);
  // Sweep over the hair along the wound from its bottom end up, lift, back.
  return WithHint(type, {.path = {{0.05f, 0.003f, 0.0f},
                                  {-0.05f, 0.003f, 0.0f},
                                  {-0.05f, 0.03f, 0.0f},
                                  {0.05f, 0.03f, 0.0f}},
                         .loopSeconds = 1.4f,
                         .pointing = false,
                         .frame = [](const BaseGameplayStage&, const Gameplay& gameplay)
                         { return WoundHintFrame(gameplay); }});
}

} // namespace content
