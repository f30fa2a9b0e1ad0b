// The glass picking's registry entry: its settings file and its objects, the stage with both ways
// of picking: ObjectPickingWithTool with the pliers (a scene root, hidden until placed: the tip at
// the root's origin, two jaws, the handles above) and ObjectPickingWithHand with its gloved hand
// (a scene root, hidden until placed, the fingertip at its origin). Both share the tray
// (a scene root, hidden until a stage slides it into view: a flat box with its collider on the
// "Tray" layer, GlassesAtTray on its top).

#include "game/stages/GlassPickingGameplayStage.h"

#include "content/GameSceneBuilder.h"
#include "content/GlassDefinition.h"
#include "content/LevelDefinition.h"
#include "content/Primitives.h"
#include "content/ShardBuilder.h"
#include "content/ToolLook.h"
#include "content/stages/StageEntry.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "game/stages/GlassPickingSettings.h"
#include "game/stages/GlassShard.h"
#include "game/stages/ObjectPickingWithHand.h"
#include "game/stages/ObjectPickingWithTool.h"

#include <array>
#include <cmath>

namespace content
{
namespace
{
using detail::Fields;

// Serves as the upper end where a field has only a lower limit to keep, since FloatIn takes both
// ends of the range.
constexpr float kBig = 1.0e6f;

void ReadGlassPicking(Fields& f, const StageSettings& shared, GlassPickingSettings& s)
{
  if (const detail::Value* tool = f.Find("objectPickingWithTool", true))
  {
    Fields t(*tool, "objectPickingWithTool", f.context());
    PickingToolSettings& p = s.objectPickingWithTool;
    if (LayerMaskField(t, "glassLayerMask", shared.layers, p.glassLayerMask))
      MaskMustInclude(t, "glassLayerMask", p.glassLayerMask, shared, "Glass", "the objects");
    if (LayerMaskField(t, "trayLayerMask", shared.layers, p.trayLayerMask))
      TrayMaskMustBeTheTray(t, "trayLayerMask", p.trayLayerMask, shared);
    if (LayerMaskField(t, "moveAreaLayer", shared.layers, p.moveAreaLayer))
      MaskMustInclude(t, "moveAreaLayer", p.moveAreaLayer, shared, "MoveArea", "the drag surfaces");
    t.Vector("plierOffset", p.plierOffset);
    t.FloatAbove("snapRange", p.snapRange, 0.0f);
    t.FloatIn("expandMinTreshold", p.expandMinTreshold, 0.0f, kBig);
    if (t.FloatIn("expandMaxTreshold", p.expandMaxTreshold, 0.0f, kBig) &&
        p.expandMaxTreshold < p.expandMinTreshold)
      t.Error("expandMaxTreshold", "must not be below expandMinTreshold");
    t.FloatIn("hapticInterval", p.hapticInterval, 0.0f, kBig);
  }
  if (const detail::Value* hand = f.Find("objectPickingWithHand", true))
  {
    Fields h(*hand, "objectPickingWithHand", f.context());
    PickingHandSettings& hs = s.objectPickingWithHand;
    if (LayerMaskField(h, "glassLayerMask", shared.layers, hs.glassLayerMask))
      MaskMustInclude(h, "glassLayerMask", hs.glassLayerMask, shared, "Glass", "the objects");
    if (LayerMaskField(h, "trayLayerMask", shared.layers, hs.trayLayerMask))
      TrayMaskMustBeTheTray(h, "trayLayerMask", hs.trayLayerMask, shared);
    ReadToolData(h, s.objectPickingWithHand.toolData, false);
  }
  if (f.Vector("traySize", s.traySize) &&
      !(s.traySize.x > 0.0f && s.traySize.y > 0.0f && s.traySize.z > 0.0f))
    f.Error("traySize", "every side must be above 0");
  s.trayLayer = std::max(0, shared.Layer("Tray"));
}

// A jaw of the pliers: a steel blade from the tip up and slightly out to `side`.
engine::Object& AddJaw(engine::Scene& scene, engine::Object& pliers, const char* name, float side)
{
  engine::Object& jaw = scene.CreateObject(name, &pliers);
  const engine::Vec3 axis(side * 0.12f, 1.0f, 0.0f);
  const float length = 0.03f;
  AddPart(scene, jaw, "Blade", primitives::Capsule(0.0018f, length, 8, 2, "Blade"),
          glm::normalize(axis) * (0.5f * length), axis, {0.80f, 0.83f, 0.87f, 1.0f});
  return jaw;
}
GlassPickingGameplayStage& BuildGlassPicking(engine::Scene& scene, engine::Object* parent,
                                             const GlassPickingSettings& settings)
{
  engine::Object& stageObject = scene.CreateObject("GlassPickingGameplayStage", parent);
  GlassPickingGameplayStage& stage = stageObject.AddComponent<GlassPickingGameplayStage>();

  engine::Object& tray = scene.CreateObject("Tray");
  tray.SetActive(false);
  tray.layer = settings.trayLayer;
  tray.transform().SetPosition(engine::Vec3(-3.0f, 1.0f, 0.0f));
  tray.AddComponent<engine::BoxCollider>().SetSize(settings.traySize);
  AddPart(scene, tray, "TrayLook", primitives::Tray(settings.traySize, "Tray"), engine::Vec3(0.0f),
          engine::math::kUp, {0.72f, 0.75f, 0.78f, 1.0f});
  engine::Object& placed = scene.CreateObject("GlassesAtTray", &tray);
  placed.transform().SetLocalPosition(engine::Vec3(0.0f, settings.traySize.y * 0.5f, 0.0f));

  engine::Object& toolObject = scene.CreateObject("ObjectPickingWithTool", &stageObject);
  ObjectPickingWithTool& tool = toolObject.AddComponent<ObjectPickingWithTool>();
  engine::Object& pliers = scene.CreateObject("Pliers");
  pliers.SetActive(false);
  engine::Object& tip = scene.CreateObject("PlierTip", &pliers);
  tool.plierParent = &pliers;
  tool.plierTip = &tip;
  tool.plierLeft = &AddJaw(scene, pliers, "PlierLeft", -1.0f);
  tool.plierRight = &AddJaw(scene, pliers, "PlierRight", 1.0f);
  AddPliersHandlesLook(scene, pliers, engine::Vec3(0.0f, 0.03f, 0.0f));

  engine::Object& handObject = scene.CreateObject("ObjectPickingWithHand", &stageObject);
  ObjectPickingWithHand& hand = handObject.AddComponent<ObjectPickingWithHand>();
  // The picker's gloved hand, pointing down to the fingertip at its origin (the hints' hand).
  engine::Object& glove = scene.CreateObject("Glove");
  glove.SetActive(false);
  HintLook gloveLook;
  gloveLook.glove = {0.42f, 0.52f, 0.92f, 1.0f};
  AddHintHand(scene, glove, gloveLook);
  hand.hand = &glove;

  for (ObjectPicking* picking :
       {static_cast<ObjectPicking*>(&tool), static_cast<ObjectPicking*>(&hand)})
  {
    picking->trayTransform = &tray;
    picking->glassesAtTrayParent = &placed;
  }
  stage.objectPickingWithTool = &tool;
  stage.objectPickingWithHand = &hand;
  tool.settings = settings.objectPickingWithTool;
  hand.settings = settings.objectPickingWithHand;
  return stage;
}

constexpr std::array<const char*, 3> kShardShapes{"Shard", "Sliver", "Splinter"};

GlassDefinition ReadGlass(Fields& f)
{
  GlassDefinition glass;
  f.Vector("trayOffset", glass.trayOffset, false);
  const detail::Value* shards = detail::Items(f, "shards", "objects");
  if (!shards)
    return glass;
  for (size_t i = 0; i < shards->size(); ++i)
  {
    Fields sf((*shards)[i], detail::Indexed(f.Path("shards"), i), f.context());
    if (!sf.valid())
      continue;
    ShardDefinition shard;
    int shape = 0;
    if (sf.Name("shape", kShardShapes, shape))
      shard.shape = static_cast<ShardShape>(shape);
    sf.FloatIn("along", shard.along, -0.3f, 0.3f);
    sf.FloatIn("across", shard.across, -0.05f, 0.05f, false);
    // Upright objects could not be pulled by a drag on the skin; flat ones would lie on it.
    sf.FloatIn("tilt", shard.tilt, 20.0f, 70.0f);
    sf.FloatIn("direction", shard.direction, -180.0f, 180.0f, false);
    sf.FloatIn("size", shard.size, 0.5f, 2.0f, false);
    glass.shards.push_back(shard);
  }
  return glass;
}

void CheckGlass(const GameplayCheck& check, const GlassDefinition& glass)
{
  const auto& wound = check.gameplay().wound;
  if (!wound)
    check.Error("glass", "the objects lie in the wound, but the gameplay has none");
  // The tray is scaled by its height under the camera, which flies cameraDistance above the
  // wound.
  const float cameraDistance = check.level.levelTemplate.cameraDistance;
  if (!(glass.trayOffset.y < cameraDistance * 0.8f))
    check.Error("glass.trayOffset",
                "the tray must rest well under the camera: y below 0.8 x cameraDistance (" +
                    Fields::Number(cameraDistance * 0.8f) + ")");
  if (wound)
    for (size_t i = 0; i < glass.shards.size(); ++i)
      if (std::abs(glass.shards[i].along) > wound->length * 0.5f)
        check.Error(detail::Indexed("glass.shards", i) + ".along",
                    "lies off the wound (at most " + Fields::Number(wound->length * 0.5f) +
                        " either way of its middle)");
}

void BuildGlass(const GameplayBuild& b, const GlassDefinition& glass)
{
  b.out.glassParent =
      &BuildGlassObjects(b.scene, b.holder, glass, b.position, b.rotation, b.context.glassLayer);
  engine::Object& trayPoint = b.scene.CreateObject("TrayPoint", &b.holder);
  trayPoint.transform().SetLocalPosition(b.position + b.toLevel * glass.trayOffset);
  b.out.trayPoint = &trayPoint;
}

} // namespace

const char* ToString(ShardShape shape)
{
  const auto index = static_cast<size_t>(shape);
  return index < kShardShapes.size() ? kShardShapes[index] : "?";
}

StageType RegisterGlassPickingGameplayStage()
{
  StageType type = MakeStageType("GlassPickingGameplayStage", ReadGlassPicking, BuildGlassPicking);
  type.levelData = MakeLevelDataHooks("glass", ReadGlass, CheckGlass, BuildGlass);
  // Take the first shard out: press on it, draw it out, lift. The pliers pull it along its axis;
  // the hand carries it off towards the tray at the screen's left edge.
  return WithHint(
      type,
      {.path = {{0.0f, 0.003f, 0.0f}, {0.05f, 0.01f, 0.0f}, {0.05f, 0.04f, 0.0f}},
       .loopSeconds = 1.4f,
       .pointing = true,
       .frame = [](const BaseGameplayStage& stage,
                   const Gameplay& gameplay) -> std::optional<HintFrame>
       {
         const engine::Object* glass = gameplay.glassParent.Get();
         const GlassShard* shard = glass ? glass->GetComponentInChildren<GlassShard>() : nullptr;
         if (!shard)
           return std::nullopt;
         const auto& picking = static_cast<const GlassPickingGameplayStage&>(stage);
         const bool byHand = dynamic_cast<const ObjectPickingWithHand*>(picking.ActivePicking());
         return HintFrameAlong(shard->ReferencePosition(),
                               byHand ? TowardsScreenLeft(stage) : shard->PullDirection());
       }});
}

} // namespace content
