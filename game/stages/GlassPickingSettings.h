#pragma once

#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"
#include "game/core/BaseGameplayStage.h"

// The glass picking's designer values (stages/GlassPickingGameplayStage.json), for the stage and
// each of its two ways of picking. Layers go by the names of layers.json.
struct PickingToolSettings
{
  engine::LayerMask glassLayerMask = engine::LayerMask::Nothing();
  engine::LayerMask trayLayerMask = engine::LayerMask::Nothing();
  // Surface the pliers move over (patient and table area).
  engine::LayerMask moveAreaLayer = engine::LayerMask::Nothing();
  // Added to the touch position before every ray cast, in screen heights.
  engine::Vec3 plierOffset{0.0f};
  // Largest horizontal tip-to-reference-point distance at which the pliers grab, world units.
  float snapRange = 0.025f;
  // The jaws are closed within expandMaxTreshold of the nearest object and open to their limit
  // (5 degrees) at 2 x expandMaxTreshold - expandMinTreshold.
  float expandMinTreshold = 0.0f;
  float expandMaxTreshold = 0.05f;
  // Shortest time between two pull vibrations, seconds.
  float hapticInterval = 0.1f;
};

struct PickingHandSettings
{
  engine::LayerMask glassLayerMask = engine::LayerMask::Nothing();
  engine::LayerMask trayLayerMask = engine::LayerMask::Nothing();
  // The tool the selector shows while objects are picked by hand (the stage's own names the
  // pliers); empty: the stage's own.
  GameplayStageToolData toolData;
};

struct GlassPickingSettings
{
  PickingToolSettings objectPickingWithTool;
  PickingHandSettings objectPickingWithHand;
  // The tray the objects are dropped on, before its scale: x across the view, z along it.
  engine::Vec3 traySize{0.2f, 0.012f, 0.28f};
  // The layer of the tray's collider: "Tray" of layers.json.
  int trayLayer = 0;
};
