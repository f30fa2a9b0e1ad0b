#pragma once

#include "engine/math/Math.h"

namespace engine
{
class Object;
class Scene;
} // namespace engine

namespace content
{
// What the player sees of a stage's tool: a steel part from the tip (the tool's origin, where it
// touches the skin) up along `axis`, and a coloured grip above it. Drawn only: no colliders, so
// the stages' ray casts never hit their own tool.
void AddToolLook(engine::Scene& scene, engine::Object& tool, const engine::Vec3& axis,
                 float steelLength, float steelRadius, float gripLength, float gripRadius);
} // namespace content
