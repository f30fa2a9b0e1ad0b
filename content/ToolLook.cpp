/*
 * Gives a tool its visible shape: two capsules, parented to the tool and lined up on one axis that
 * starts at the tool's origin.
 */
#include "content/ToolLook.h"

#include "content/Primitives.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace content
{

void AddToolLook(engine::Scene& scene, engine::Object& tool, const engine::Vec3& axis,
                 float steelLength, float steelRadius, float gripLength, float gripRadius)
{
  // The axis may have any length except zero, which has no direction to normalise.
  const engine::Vec3 up = glm::normalize(axis);
  const engine::Quat along = engine::math::FromToRotation(engine::math::kUp, up);
  const auto part =
      [&](const char* name, float from, float length, float radius, const engine::Color& color)
  {
    engine::Object& o = scene.CreateObject(name, &tool);
    // The child sits at the middle of its span: a length of 0.2 starting at 0 puts it 0.1 along
    // the axis.
    o.transform().SetLocalPosition(up * (from + 0.5f * length));
    o.transform().SetLocalRotation(along);
    auto& renderer = o.AddComponent<engine::MeshRenderer>();
    renderer.SetSharedMesh(primitives::Capsule(radius, length, 12, 3, name));
    renderer.SetSharedMaterial(std::make_shared<engine::Material>(name, color));
  };
  part("Steel", 0.0f, steelLength, steelRadius, engine::Color{0.80f, 0.83f, 0.87f, 1.0f});
  // The grip starts at 85% of the steel, so the two overlap and show no gap: with 0.20 of steel it
  // starts at 0.17.
  part("Grip", steelLength * 0.85f, gripLength, gripRadius,
       engine::Color{0.16f, 0.42f, 0.82f, 1.0f});
}

} // namespace content
