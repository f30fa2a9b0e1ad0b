#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

#include <memory>

namespace engine
{
class Mesh;
class MeshRenderer;
class Object;
class ParticleSystem;
class Scene;
} // namespace engine
class StaplePart;

namespace content
{
// What the player sees of a stage's tool: a steel part from the tip (the tool's origin, where it
// touches the skin) up along `axis`, and a coloured grip above it. Drawn only: no colliders, so
// the stages' ray casts never hit their own tool.
void AddToolLook(engine::Scene& scene, engine::Object& tool, const engine::Vec3& axis,
                 float steelLength, float steelRadius, float gripLength, float gripRadius);

// Tools a player names at a glance, each under `tool` with its tip at the tool's origin and its
// handle up along `axis` (drawn only, like AddToolLook):
// a scalpel: a pointed steel blade on a long flat handle;
void AddScalpelLook(engine::Scene& scene, engine::Object& tool, const engine::Vec3& axis);
// a curved surgical needle with its thread trailing from the eye;
void AddCurvedNeedleLook(engine::Scene& scene, engine::Object& tool, const engine::Vec3& axis);
// a safety razor: a head with its blade edge on a ribbed handle;
void AddRazorLook(engine::Scene& scene, engine::Object& tool, const engine::Vec3& axis);
// a suction tip: a thin bent steel tube in a clear grip, its hose trailing.
void AddSuctionTipLook(engine::Scene& scene, engine::Object& tool, const engine::Vec3& axis);
// The pliers' handles from `from` (the hinge) upwards: two arms, each ending in a finger ring.
void AddPliersHandlesLook(engine::Scene& scene, engine::Object& pliers, const engine::Vec3& from);

// A skin staple on a StaplePart's object: a thin bent steel wire whose crown spans the part's two
// ends just over the skin and whose legs go down into it at the ends. It follows the ends every
// frame (the part moves them while the finger drags and as the wound closes).
class StapleLook : public engine::Component
{
public:
  engine::Ref<StaplePart> part;
  engine::Ref<engine::Object> frame;
  engine::Ref<engine::Object> crown;
  engine::Ref<engine::Object> firstLeg;
  engine::Ref<engine::Object> secondLeg;
  float wireRadius = 0.001f;

  // Poses the wire between the part's ends now.
  void Follow();

protected:
  void LateUpdate() override { Follow(); }
};
StapleLook& AddStapleLook(engine::Scene& scene, StaplePart& part, float wireRadius);

// One drawn part of a tool under `parent`: `mesh` in its own colour at a local pose.
engine::MeshRenderer& AddToolPart(engine::Scene& scene, engine::Object& parent, const char* name,
                                  std::shared_ptr<engine::Mesh> mesh, const engine::Color& color,
                                  const engine::Vec3& localPosition,
                                  const engine::Quat& localRotation = engine::math::Identity());

// A short burst of `count` small particles of `color` from a tool's tip, played by its stage.
engine::ParticleSystem& AddToolBurst(engine::Scene& scene, engine::Object& parent, const char* name,
                                     const engine::Color& color, float size, int count);
} // namespace content
