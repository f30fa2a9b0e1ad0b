#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

#include <memory>

namespace engine
{
class Collider;
class Texture2D;
} // namespace engine

namespace platform
{

// Paints a decal where a ray hit a mesh: the decal is a square of side 2 x `radius` facing along
// the rotation's forward, centred on the hit point (a circle unless `shape` is set). The hit's uv
// on the hit triangle gives the texel the decal is centred on, and the triangle's uv layout
// gives how world distances map to texels around it, so the decal keeps its world size whatever
// the texture's resolution.
class DecalPainter : public engine::Component
{
public:
  // Designer-set.
  float radius = 0.02f; // world units
  engine::Color color = engine::Color::White();
  float opacity = 1.0f;
  // Share of the radius painted at full strength (round decals).
  float hardness = 0.8f;
  // When set, its alpha masks the decal instead of the circle.
  std::shared_ptr<const engine::Texture2D> shape;

  // Paints into every paintable texture of the collider's object (its Paintable must be
  // activated). The collider must be a mesh collider with uvs, and `worldPosition` on its surface
  // as seen along the rotation's forward (the point a ray cast hit, with the rotation looking
  // into the surface); the strength is opacity x pressure, clamped to [0, 1]. Returns whether a
  // stamp was queued: false for an object that is not paintable, a collider that is not a mesh,
  // a point off its surface, an edge-on decal or no strength.
  bool HandleHitPoint(bool preview, int priority, engine::Collider& collider,
                      const engine::Vec3& worldPosition, const engine::Quat& worldRotation,
                      float pressure) const;
};

} // namespace platform
