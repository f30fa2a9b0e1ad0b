/*
 * Records the shard's starting scale and reports where it leaves the wound, reading the transforms
 * on each call so the answers follow a moving shard.
 */
#include "game/stages/GlassShard.h"

#include "engine/core/Object.h"

void GlassShard::Awake()
{
  initialScale = transform().localScale();
}

engine::Vec3 GlassShard::ReferencePosition() const
{
  const engine::Object* point = referencePoint.Get();
  return point ? point->transform().position() : transform().position();
}

engine::Vec3 GlassShard::PullDirection() const
{
  const engine::Object* point = referencePoint.Get();
  return point ? point->transform().up() : transform().up();
}
