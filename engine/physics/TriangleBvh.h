#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Math.h"
#include "engine/physics/Lanes.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <vector>

namespace engine
{

// A bounding-volume hierarchy over a triangle list, for ray casts against meshes.
//
// Built top-down with the surface area heuristic over binned centroids, then collapsed into a
// four-wide tree: each node holds the boxes of up to four children side by side, and each leaf is
// one packet of up to four triangles (corner and edges side by side), so one step of a query
// tests four boxes or four triangles at once. Nodes (one cache line each) and packets (packed,
// so that more of them stay in the cache) sit in flat arrays; a query walks them with a fixed
// stack and allocates nothing. Triangles with a
// corner that is not finite, and triangles of zero area, are left out: they can never be hit.
class TriangleBvh
{
public:
  struct Hit
  {
    float distance = 0.0f; // ray parameter: distance in units of the direction's length
    float u = 0.0f;        // weight of the triangle's second corner
    float v = 0.0f;        // weight of the third corner
    uint32_t triangle = 0; // index of the triangle in the list given to Build
    // The triangle's face normal, not normalised: (second - first) x (third - first) corner.
    Vec3 normal{0.0f};
  };

  // The binary tree is never deeper than this before it is collapsed, which bounds the query
  // stack.
  static constexpr int kMaxDepth = 48;

  TriangleBvh() = default;

  // Replaces the hierarchy by one over `indices` (triples into `positions`; triples with an index
  // out of range are left out).
  void Build(std::span<const Vec3> positions, std::span<const uint32_t> indices);
  // Moves the hierarchy onto new positions of the same triangle list as the last Build (the
  // same `indices`), keeping its structure: much cheaper than a build, and exact, as every box is
  // recomputed. Returns false, leaving the hierarchy empty, when the caller must build instead:
  // a triangle left out at the build would now count (or the reverse), or the inner boxes have
  // grown so much more than the leaves that the old structure would make queries slow.
  bool Refit(std::span<const Vec3> positions, std::span<const uint32_t> indices);
  void Clear();

  // The nearest hit along origin + t * direction with 0 <= t <= maxDistance. `direction` need
  // not be unit length: t is in units of its length. With hitBackfaces false, only triangles
  // whose corners the ray sees in clockwise order (front faces) are hit.
  bool Intersect(const Vec3& origin, const Vec3& direction, float maxDistance, bool hitBackfaces,
                 Hit& hit) const;

  bool empty() const { return _triangleCount == 0; }
  size_t nodeCount() const { return _nodes.size(); }
  size_t packetCount() const { return _packets.size(); }
  size_t triangleCount() const { return _triangleCount; }
  // Depth of the four-wide tree (a lone leaf counts 1).
  int depth() const { return _depth; }
  Bounds bounds() const { return _bounds; }

private:
  using Lane4 = lanes::Lane4;
  // Four child boxes, one coordinate per lane. child[i] is a node index, or a packet index with
  // kLeafBit set; lanes from `count` on hold an empty box (low above high), which no ray enters.
  struct alignas(64) Node
  {
    Lane4 loX, hiX, loY, hiY, loZ, hiZ;
    uint32_t child[4];
    uint32_t count;
  };
  // Up to four triangles, one per lane: first corner and the two edges from it. Unused lanes
  // have zero edges and are never hit.
  struct alignas(16) Packet
  {
    Lane4 v0X, v0Y, v0Z, e1X, e1Y, e1Z, e2X, e2Y, e2Z;
    uint32_t id[4];
  };
  static constexpr uint32_t kLeafBit = 0x80000000u;
  float Spread() const;

  template <class T> struct CacheLineAllocator
  {
    using value_type = T;
    CacheLineAllocator() = default;
    template <class U> CacheLineAllocator(const CacheLineAllocator<U>&) {}
    T* allocate(size_t n)
    {
      return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(64)));
    }
    void deallocate(T* p, size_t) { ::operator delete(p, std::align_val_t(64)); }
    friend bool operator==(const CacheLineAllocator&, const CacheLineAllocator&) { return true; }
  };

  std::vector<Node, CacheLineAllocator<Node>> _nodes;
  std::vector<Packet, CacheLineAllocator<Packet>> _packets;
  size_t _triangleCount = 0;
  int _depth = 0;
  Bounds _bounds;
  // Triangles left out at the build (degenerate or not finite), and how much bigger the inner
  // boxes were than the leaf boxes then (summed areas), which a refit compares against.
  std::vector<uint32_t> _excluded;
  float _builtSpread = 0.0f;
  std::vector<float> _refitScratch; // per node: its box (6 floats), reused between refits
};

} // namespace engine
