#pragma once

#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"

// The designer values of a bone stage (stages/BoneSwap.json, stages/BoneRepair.json). Layers go
// by the names of layers.json, as for the other stages.
struct BoneStageSettings
{
  engine::LayerMask moveAreaLayer = engine::LayerMask::Nothing();
  engine::LayerMask boneLayer = engine::LayerMask::Nothing();
  engine::LayerMask trayLayer = engine::LayerMask::Nothing();
  // Largest difference in |z| (world units) at which a dropped clean fragment snaps in.
  float snapRange = 0.015f;
  // Where the tray rests out of view before it first slides in (world position).
  engine::Vec3 trayPosition{-1.2f, 1.0f, 0.0f};
  // The tray board at scale 1, world units (x across the view, z along it).
  engine::Vec3 traySize{0.16f, 0.008f, 0.3f};
};

struct BoneSwapSettings : BoneStageSettings
{
};

struct BoneRepairSettings : BoneStageSettings
{
};
