#pragma once

#include "engine/math/LayerMask.h"
#include "engine/math/Math.h"
#include "game/core/BaseGameplayStage.h"

class GlassPickingGameplayStage;
class ObjectPickingWithHand;
class ObjectPickingWithTool;

// The glass picking's designer values (stages/GlassPickingGameplayStage.json), for the stage and
// each of its two ways of picking. Layers go by the names of layers.json.
struct PickingToolSettings
{
  engine::LayerMask glassLayerMask = engine::LayerMask::Nothing();
  engine::LayerMask trayLayerMask = engine::LayerMask::Nothing();
  engine::LayerMask moveAreaLayer = engine::LayerMask::Nothing();
  engine::Vec3 plierOffset{0.0f};
  float snapRange = 0.025f;
  float expandMinTreshold = 0.0f;
  float expandMaxTreshold = 0.05f;
  float hapticInterval = 0.1f;

  void ApplyTo(ObjectPickingWithTool& picking) const;
};

struct PickingHandSettings
{
  engine::LayerMask glassLayerMask = engine::LayerMask::Nothing();
  engine::LayerMask trayLayerMask = engine::LayerMask::Nothing();

  void ApplyTo(ObjectPickingWithHand& picking) const;
};

struct GlassPickingSettings
{
  static constexpr const char* kStageTypeName = "GlassPickingGameplayStage";

  StageIdentity identity;
  PickingToolSettings objectPickingWithTool;
  PickingHandSettings objectPickingWithHand;
  // The tray the objects are dropped on, before its scale: x across the view, z along it.
  engine::Vec3 traySize{0.2f, 0.012f, 0.28f};
  // The layer of the tray's collider: "Tray" of layers.json.
  int trayLayer = 0;

  // The stage's id and tool, and each component's tuning (the components must be set).
  void ApplyTo(GlassPickingGameplayStage& stage) const;
};
