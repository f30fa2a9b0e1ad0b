#pragma once

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/math/LayerMask.h"
#include "engine/math/Ray.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Lanes.h"
#include "engine/physics/RaycastHit.h"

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
// A query tests only the colliders whose world bounds the ray passes through: boxes tested four
// at a time, side by side, in a four-wide bounding-volume tree over the colliders' bounds (for a
// few dozen colliders, a flat list of small groups of neighbours), rebuilt when colliders come or
// go and refitted before a query when a pose in the scene, a collider's shape settings (its
// setters say so) or a collider's mesh changed. The nearest-hit query visits the boxes nearest
// first and skips those that start beyond the nearest hit found so far.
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
  friend class Collider;
  // For a registered collider: it is set up, enabled and active (it leaves when any of that
  // ends), so what is left to see is a destruction requested this frame (which marks the
  // components of a destroyed object too) and the layer.
  static bool Participates(const Collider& c, LayerMask mask)
  {
    return !c.IsDestroyed() && mask.Contains(c.object().layer);
  }
  // A registered collider's shape settings changed: refit before the next query.
  void ShapeChanged() { _shapesChanged = true; }

  // A collider in the broad phase, with what its bounds were fitted to.
  struct Entry
  {
    Ref<Collider> ref;
    // Alive while registered: a collider leaves the list when disabled or destroyed.
    Collider* collider = nullptr;
    Vec3 lo{0.0f}, hi{0.0f};      // its world bounds, a little enlarged
    uint64_t externalVersion = 0; // 0: the extent depends on nothing outside the collider
  };
  // Four boxes side by side, one coordinate per lane. child[k] is a node index, or an entry
  // index with kEntryBit set; lanes from `count` on hold an empty box, which no ray enters.
  struct alignas(64) Node
  {
    lanes::Lane4 loX, hiX, loY, hiY, loZ, hiZ;
    uint32_t child[4];
    uint32_t count;
  };
  static constexpr uint32_t kEntryBit = 0x80000000u;
  // Up to this many colliders the broad phase is a flat list of groups of up to four neighbours
  // (the groups' boxes side by side in blocks of four, each group a node of its colliders), past
  // it a tree.
  static constexpr size_t kFlatUpTo = 64;
  // Up to this many colliders a query asks each of them, without boxes.
  static constexpr size_t kLinearUpTo = 4;
  // Brings the tree up to date with the colliders as they are now.
  void Prepare() const;
  void Build() const;
  uint32_t BuildNode(uint32_t first, uint32_t count) const;
  void BuildGroups() const;
  void Refit() const;
  void FitEntry(Entry& e) const;
  // The colliders (enable order) whose bounds the ray meets within maxDistance, into _candidates.
  void Candidates(const Ray& ray, float maxDistance) const;
  // Calls fn(Collider&) for each collider the ray may hit, in enable order.
  template <class Fn> void ForEachCandidate(const Ray& ray, float maxDistance, Fn&& fn) const;
  // The nearest hit through the boxes, nearest box first; the collider hit, or null.
  Collider* NearestThroughBoxes(const Ray& ray, float maxDistance, LayerMask mask,
                                RaycastHit& hit) const;

  Scene* _scene;
  // In enable order.
  mutable std::vector<Entry> _entries;
  mutable std::vector<Node> _nodes; // the root blocks first; children after their parent
  mutable uint32_t _rootBlocks = 0; // the nodes a query starts from: the tree's root or the groups
  mutable std::vector<uint32_t> _order; // entry indices, grouped by node
  mutable std::vector<uint32_t> _candidates;
  // The entries whose extent depends on data outside them (meshes).
  mutable std::vector<uint32_t> _external;
  mutable bool _stale = true; // colliders came or went
  mutable bool _shapesChanged = false;
  mutable uint64_t _fittedPoses = ~uint64_t{0};
};

} // namespace engine
