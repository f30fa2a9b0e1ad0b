/*
 * Turns room definitions into scene objects. Each room gets one root, and its lights hang under a
 * child object of their own, so they can be switched as a group. The operating room also gets
 * boxes for the floor and table, plus a reference point derived from the table's transform. The
 * returned structs hold references to the objects that later code needs.
 */
#include "content/RoomBuilder.h"

#include "content/Primitives.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace content
{
namespace
{
using engine::Vec3;

// `centre` is in the parent's local space and `size` is the full extent. Each call makes its own
// mesh and material, so recolouring one box leaves the others alone.
engine::Object& DrawBox(engine::Scene& scene, engine::Object* parent, const std::string& name,
                        const Vec3& centre, const Vec3& size, const engine::Color& color)
{
  engine::Object& o = scene.CreateObject(name, parent);
  o.transform().SetLocalPosition(centre);
  auto& renderer = o.AddComponent<engine::MeshRenderer>();
  renderer.SetSharedMesh(primitives::Box(size, name));
  renderer.SetSharedMaterial(std::make_shared<engine::Material>(name, color));
  return o;
}
} // namespace

void BuildLights(engine::Scene& scene, engine::Object& parent,
                 const std::vector<LightDefinition>& lights)
{
  for (const LightDefinition& definition : lights)
  {
    engine::Object& o = scene.CreateObject(definition.name, &parent);
    o.transform().SetLocalPosition(definition.position);
    o.transform().SetLocalEulerAngles(definition.angles);
    auto& light = o.AddComponent<engine::Light>();
    // The definition stores the type as a plain int, so its numbers must follow the order of
    // engine::Light::Type.
    light.type = static_cast<engine::Light::Type>(definition.type);
    light.color = definition.color;
    light.intensity = definition.intensity;
    light.range = definition.range;
    light.spotAngle = definition.spotAngle;
    light.shadows = definition.castsShadows;
  }
}

OperatingRoom BuildOperatingRoom(engine::Scene& scene, const OperatingRoomDefinition& d)
{
  OperatingRoom room;
  engine::Object& root = scene.CreateObject("OperatingRoom");
  room.root = &root;
  // Centred half its thickness below zero, so the floor's upper face lies at the root's y = 0,
  // where the table stands.
  DrawBox(scene, &root, "Floor", Vec3(0.0f, -0.05f, 0.0f), Vec3(d.floorSize.x, 0.1f, d.floorSize.y),
          d.floorColor);

  const TableDefinition& t = d.table;
  engine::Object& table = scene.CreateObject("OperatingTable", &root);
  table.transform().SetLocalPosition(t.position);
  room.table = &table;
  // `height` measures to the top's upper face, while a box is placed by its centre: 0.9 high and
  // 0.08 thick gives 0.86.
  const float topY = t.height - t.topSize.y * 0.5f;
  DrawBox(scene, &table, "Top", Vec3(0.0f, topY, 0.0f), t.topSize, t.topColor);
  // The stand fills the gap from the floor to the underside of the top: with the defaults 0.82
  // high, centred at 0.41.
  const float standHeight = t.height - t.topSize.y;
  DrawBox(scene, &table, "Stand", Vec3(0.0f, standHeight * 0.5f, 0.0f),
          Vec3(t.topSize.x * 0.35f, standHeight, t.topSize.z * 0.3f), t.frameColor);
  DrawBox(scene, &table, "Base", Vec3(0.0f, 0.03f, 0.0f),
          Vec3(t.topSize.x * 0.8f, 0.06f, t.topSize.z * 0.5f), t.frameColor);

  engine::Object& reference = scene.CreateObject("LevelReferencePoint", &root);
  // Taken through the table's transform, so the table must already be in place. The point is a
  // child of the root, not of the table, so moving the table later does not carry it along.
  reference.transform().SetPosition(table.transform().TransformPoint(Vec3(0.0f, t.height, 0.0f)));
  reference.transform().SetRotation(engine::math::Euler(d.levelReferenceAngles));
  room.levelReferencePoint = &reference;

  engine::Object& lights = scene.CreateObject("OperationRoomLight", &root);
  BuildLights(scene, lights, d.lights);
  lights.SetActive(false);
  room.lights = &lights;
  return room;
}

HospitalRoom BuildHospitalRoom(engine::Scene& scene, const HospitalRoomDefinition& d)
{
  HospitalRoom room;
  engine::Object& root = scene.CreateObject("HospitalRoom");
  root.transform().SetPosition(d.position);
  room.root = &root;
  engine::Object& lights = scene.CreateObject("HospitalLight", &root);
  BuildLights(scene, lights, d.lights);
  room.lights = &lights;
  return room;
}

} // namespace content
