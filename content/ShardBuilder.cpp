/*
 * Turns the glass definition of a gameplay into scene objects: one "Glass" object at the wound's
 * pose, with a child for each shard. Each shard is leaned, sunk and scaled as a whole, so its
 * look, collider and reference point are given in unscaled sizes along its own y axis. The
 * returned objects belong to the scene.
 */
#include "content/ShardBuilder.h"

#include "content/GlassDefinition.h"
#include "content/LevelDefinition.h"
#include "content/Primitives.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/stages/GlassShard.h"

#include <algorithm>

namespace content
{
namespace
{
// How deep an object's base sits under the skin, along its lean.
constexpr float kSunkenLength = 0.01f;

// The look of a shape before its size: full extent (x wide, y long, z thick) and colour.
struct ShapeLook
{
  engine::Vec3 extent;
  engine::Color color;
};

ShapeLook LookOf(ShardShape shape)
{
  switch (shape)
  {
  case ShardShape::Shard:
    return {{0.012f, 0.03f, 0.002f}, {0.74f, 0.91f, 0.95f, 0.65f}};
  case ShardShape::Sliver:
    return {{0.004f, 0.04f, 0.002f}, {0.80f, 0.95f, 1.00f, 0.65f}};
  case ShardShape::Splinter:
    return {{0.004f, 0.035f, 0.004f}, {0.55f, 0.38f, 0.20f, 1.0f}};
  }
  // Reached only by a value outside the enumerators; it repeats the Shard look, so change the two
  // together.
  return {{0.012f, 0.03f, 0.002f}, {0.74f, 0.91f, 0.95f, 0.65f}};
}

} // namespace

// The axis must not have zero length, as it is normalised here.
void AddPart(engine::Scene& scene, engine::Object& parent, const char* name,
             std::shared_ptr<engine::Mesh> mesh, const engine::Vec3& at, const engine::Vec3& axis,
             const engine::Color& color)
{
  engine::Object& part = scene.CreateObject(name, &parent);
  part.transform().SetLocalPosition(at);
  part.transform().SetLocalRotation(
      engine::math::FromToRotation(engine::math::kUp, glm::normalize(axis)));
  auto& renderer = part.AddComponent<engine::MeshRenderer>();
  renderer.SetSharedMesh(std::move(mesh));
  // A new material per call, so recolouring one part leaves the others as they are.
  renderer.SetSharedMaterial(std::make_shared<engine::Material>(name, color));
}

engine::Object& BuildShard(engine::Scene& scene, engine::Object& parent,
                           const ShardDefinition& definition, int glassLayer)
{
  const ShapeLook look = LookOf(definition.shape);
  engine::Object& object = scene.CreateObject(ToString(definition.shape), &parent);
  // Only this object gets the layer here, which is enough because the collider sits on it and not
  // on the drawn child.
  object.layer = glassLayer;
  // The lean: `tilt` degrees from the skin normal towards the direction `direction` degrees
  // about the normal from the wound's own axis.
  const engine::Vec3 towards =
      engine::math::AngleAxis(definition.direction, engine::math::kUp) * engine::math::kRight;
  const float tilt = definition.tilt * engine::math::kDeg2Rad;
  // Tilt 0 gives the skin normal itself; tilt 90 with direction 0 lies flat along the wound's x
  // axis.
  const engine::Vec3 lean =
      glm::normalize(engine::math::kUp * std::cos(tilt) + towards * std::sin(tilt));
  object.transform().SetLocalRotation(engine::math::FromToRotation(engine::math::kUp, lean));
  // An object's scale does not affect its own position, so the sunken length is multiplied by the
  // size here: size 2 puts the origin 0.02 back along the lean.
  object.transform().SetLocalPosition(engine::Vec3(definition.along, 0.0f, definition.across) -
                                      lean * (kSunkenLength * definition.size));
  object.transform().SetLocalScale(engine::Vec3(definition.size));

  const engine::Vec3 middle(0.0f, look.extent.y * 0.5f, 0.0f);
  if (definition.shape == ShardShape::Splinter)
    AddPart(scene, object, "Look",
            primitives::Capsule(look.extent.x * 0.5f, look.extent.y, 8, 2, "Splinter"), middle,
            engine::math::kUp, look.color);
  else
    AddPart(scene, object, "Look", primitives::Shard(look.extent, ToString(definition.shape)),
            engine::Vec3(0.0f), engine::math::kUp, look.color);
  // A collider a little larger than the look, so a fingertip finds thin objects.
  auto& collider = object.AddComponent<engine::BoxCollider>();
  collider.SetCenter(middle);
  // For the present shapes the 0.02 floor decides both thin sides: Shard gives 0.012 * 1.5 = 0.018
  // and 0.002 * 4 = 0.008. The object's scale then applies on top.
  collider.SetSize({std::max(0.02f, look.extent.x * 1.5f), look.extent.y,
                    std::max(0.02f, look.extent.z * 4.0f)});

  engine::Object& reference = scene.CreateObject("ReferencePoint", &object);
  reference.transform().SetLocalPosition(engine::Vec3(0.0f, look.extent.y, 0.0f));
  auto& shard = object.AddComponent<GlassShard>();
  shard.referencePoint = &reference;
  // Read after the scale was set above, so it holds the definition's size; taken earlier it would
  // miss it.
  shard.initialScale = object.transform().localScale();
  return object;
}

engine::Object& BuildGlassObjects(engine::Scene& scene, engine::Object& holder,
                                  const GlassDefinition& definition,
                                  const engine::Vec3& woundLocalPosition,
                                  const engine::Quat& woundLocalRotation, int glassLayer)
{
  engine::Object& glass = scene.CreateObject("Glass", &holder);
  // The pose goes on this parent, so each shard's along and across stay plain wound coordinates.
  // An empty shard list still yields the object.
  glass.transform().SetLocalPosition(woundLocalPosition);
  glass.transform().SetLocalRotation(woundLocalRotation);
  for (const ShardDefinition& shard : definition.shards)
    BuildShard(scene, glass, shard, glassLayer);
  return glass;
}

} // namespace content
