#pragma once

// The patient's body as it was before the smooth skin: boxes for the chest, the belly, the hips
// and the feet, capsules for the limbs, balls for the hands and the head. Kept for the ray-cast
// benchmark, which weighs a cast against the smooth body's mesh against one against these.
#include "content/BodyLayout.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"

namespace bench
{
inline void BuildPrimitiveBodyColliders(engine::Scene& scene, engine::Object& parent,
                                        const content::BodyLayout& l)
{
  const auto box = [&](const content::BodyLayout::Box& b)
  {
    engine::Object& o = scene.CreateObject("Box", &parent);
    o.transform().SetLocalPosition(b.centre);
    o.AddComponent<engine::BoxCollider>().SetSize(b.size);
  };
  const auto limb = [&](const content::BodyLayout::Segment& s)
  {
    engine::Object& o = scene.CreateObject("Limb", &parent);
    const engine::Vec3 axis = s.b - s.a;
    o.transform().SetLocalPosition((s.a + s.b) * 0.5f);
    o.transform().SetLocalRotation(engine::math::FromToRotation(engine::math::kUp, axis));
    auto& c = o.AddComponent<engine::CapsuleCollider>();
    c.SetRadius(s.radius);
    c.SetHeight(glm::length(axis) + 2.0f * s.radius);
  };
  const auto ball = [&](const engine::Vec3& centre, float radius, const engine::Vec3& scale)
  {
    engine::Object& o = scene.CreateObject("Ball", &parent);
    o.transform().SetLocalPosition(centre);
    o.transform().SetLocalScale(scale);
    o.AddComponent<engine::SphereCollider>().SetRadius(radius);
  };
  box(l.chest);
  box(l.belly);
  box(l.hips);
  ball(l.headCentre, l.headRadius, engine::Vec3(1.0f));
  for (int side = 0; side < 2; ++side)
  {
    limb(l.upperArm[side]);
    limb(l.forearm[side]);
    ball(l.hand[side], l.handRadius, engine::Vec3(0.8f, 1.2f, 0.55f));
    limb(l.thigh[side]);
    limb(l.shin[side]);
    box(l.foot[side]);
  }
}
} // namespace bench
