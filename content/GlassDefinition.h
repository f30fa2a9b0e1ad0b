#pragma once

#include "engine/math/Math.h"

#include <cstdint>
#include <vector>

namespace content
{

// The shapes a foreign object in a wound can have.
enum class ShardShape : int32_t
{
  Shard = 0,    // a flat piece of glass
  Sliver = 1,   // a long thin piece of glass
  Splinter = 2, // a wooden splinter
};
const char* ToString(ShardShape shape);

// One foreign object stuck in the gameplay's wound, placed in the wound's frame.
struct ShardDefinition
{
  ShardShape shape = ShardShape::Shard;
  // World units from the wound's middle along it (towards its top end) and across it.
  float along = 0.0f;
  float across = 0.0f;
  // How far the object leans from the skin's normal, and the way it leans: degrees about the
  // normal from the wound's own direction. It comes out along that slant, so the player drags
  // that way on the skin.
  float tilt = 40.0f;
  float direction = 90.0f;
  // Size multiplier of the shape.
  float size = 1.0f;
};

// The objects a glass-picking gameplay removes, and where its tray rests out of view: an offset
// from the wound in world axes. The tray keeps that height when it slides into view, so it must
// clear the patient's body beside the wound.
struct GlassDefinition
{
  std::vector<ShardDefinition> shards;
  engine::Vec3 trayOffset{-0.45f, 0.2f, 0.0f};
};

} // namespace content
