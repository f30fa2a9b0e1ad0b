#pragma once

#include "engine/core/Scene.h"
#include "engine/math/LayerMask.h"
#include "engine/math/Ray.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"

#include <array>
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

namespace engine
{

// The scene's ray casts: scene.System<Physics>().
//
// Every query sees the colliders that take part at that moment (enabled, object active and not
// being destroyed, layer in the mask) at their objects' current transforms. Distances are world
// units from the ray's origin; a ray with a zero direction, a negative or NaN distance hits
// nothing. A collider is hit at most once per query (its nearest hit). Equal distances keep the
// order in which the colliders were enabled.
//
// A query tests only the colliders whose world bounds the ray passes through: a bounding-volume
// tree over the colliders' bounds, rebuilt when colliders come or go and refitted before a query
// when a pose in the scene, a collider's shape settings or a collider's mesh changed.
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

  // A collider in the broad phase, with what its bounds were fitted to.
  struct Entry
  {
    Ref<Collider> ref;
    Collider* collider = nullptr; // valid while `ref` is not empty
    Vec3 lo{0.0f}, hi{0.0f};      // its world bounds, a little enlarged
    uint64_t externalVersion = 0; // 0: the extent depends on nothing outside the collider
    std::array<std::byte, Collider::kMaxShapeBytes> shape{}; // its shape settings' bytes
  };
  struct Node
  {
    Vec3 lo{0.0f}, hi{0.0f};
    // Leaves: `count` entries of _order from `first`; inner nodes: children at first, first + 1.
    uint32_t first = 0;
    uint32_t count = 0;
  };
  // Brings the tree up to date with the colliders as they are now.
  void Prepare() const;
  void Build() const;
  void Refit() const;
  void FitEntry(Entry& e) const;
  // The colliders (enable order) whose bounds the ray meets within maxDistance, into _candidates.
  void Candidates(const Ray& ray, float maxDistance) const;

  Scene* _scene;
  // In enable order.
  mutable std::vector<Entry> _entries;
  mutable std::vector<Node> _nodes;
  mutable std::vector<uint32_t> _order; // entry indices, grouped by leaf
  mutable std::vector<uint32_t> _candidates;
  mutable std::vector<uint32_t> _stack;
  // The entries whose extent depends on data outside them (meshes).
  mutable std::vector<uint32_t> _external;
  mutable bool _stale = true; // colliders came or went
  mutable uint64_t _fittedPoses = ~uint64_t{0};
};

} // namespace engine
