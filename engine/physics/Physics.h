#pragma once

#include "engine/core/Scene.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Ray.h"
#include "engine/physics/RaycastHit.h"

#include <limits>
#include <span>
#include <vector>

namespace engine
{

class Collider;

// The scene's ray casts: scene.System<Physics>().
//
// Every query sees the colliders that take part at that moment (enabled, object active and not
// being destroyed, layer in the mask) at their objects' current transforms. Distances are world
// units from the ray's origin; a ray with a zero direction, a negative or NaN distance hits
// nothing. A collider is hit at most once per query (its nearest hit). Equal distances keep the
// order in which the colliders were enabled.
class Physics : public FrameSystem
{
public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  explicit Physics(Scene& scene);

  // Whether mesh colliders are also hit from behind (triangles seen counter-clockwise).
  bool queriesHitBackfaces = false;

  // The nearest hit.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
               LayerMask layerMask = LayerMask::Everything()) const;
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
               float maxDistance = kInfinity, LayerMask layerMask = LayerMask::Everything()) const;
  // Whether anything is hit at all.
  bool Raycast(const Ray& ray, float maxDistance = kInfinity,
               LayerMask layerMask = LayerMask::Everything()) const;
  // Every hit, nearest first.
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                     LayerMask layerMask = LayerMask::Everything()) const;
  // The nearest results.size() hits, nearest first, into caller storage; returns how many.
  size_t RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results,
                         float maxDistance = kInfinity,
                         LayerMask layerMask = LayerMask::Everything()) const;

  // Colliders register themselves when enabled and leave when disabled.
  void Register(Collider& collider);
  void Unregister(Collider& collider);
  size_t colliderCount() const;

  void OnObjectDestroyed(Object& object) override;

private:
  bool Participates(const Collider& c, LayerMask mask) const;

  std::vector<Ref<Collider>> _colliders;
};

} // namespace engine
