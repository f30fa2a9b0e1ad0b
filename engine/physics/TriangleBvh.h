#pragma once

#include "engine/math/Math.h"
#include "engine/physics/Bounds.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine
{

// A bounding-volume hierarchy over a triangle list, for ray casts against meshes.
//
// Built top-down with the surface area heuristic over binned centroids; nodes are flattened into
// one array (children of a node sit next to each other) and the triangles are stored in leaf
// order with precomputed edges, so a query walks contiguous memory with a fixed stack and
// allocates nothing. Triangles with a corner that is not finite, and triangles of zero area, are
// left out: they can never be hit.
class TriangleBvh
{
public:
  struct Hit
  {
    float distance = 0.0f; // ray parameter: distance in units of the direction's length
    float u = 0.0f;        // weight of the triangle's second corner
    float v = 0.0f;        // weight of the third corner
    uint32_t triangle = 0; // index of the triangle in the list given to Build
  };

  // Leaves hold at most this many triangles, and the tree is never deeper than kMaxDepth, so
  // the traversal stack below always suffices.
  static constexpr uint32_t kMaxLeafSize = 8;
  static constexpr int kMaxDepth = 48;

  // Replaces the hierarchy by one over `indices` (triples into `positions`; indices out of range
  // drop their triangle).
  void Build(std::span<const Vec3> positions, std::span<const uint32_t> indices);
  void Clear();

  // The nearest hit along origin + t * direction with 0 <= t <= maxDistance. `direction` need
  // not be unit length: t is in units of its length. With hitBackfaces false, only triangles
  // whose corners the ray sees in clockwise order (front faces) are hit.
  bool Intersect(const Vec3& origin, const Vec3& direction, float maxDistance, bool hitBackfaces,
                 Hit& hit) const;

  bool empty() const { return _nodes.empty(); }
  size_t nodeCount() const { return _nodes.size(); }
  size_t triangleCount() const { return _tris.size(); }
  int depth() const { return _depth; }
  Bounds bounds() const;

private:
  struct Node
  {
    Vec3 min;
    uint32_t leftOrFirst; // inner node: index of the left child (the right one follows)
    Vec3 max;             // leaf: index of its first triangle in _tris
    uint32_t count;       // triangles in a leaf, 0 for an inner node
  };
  struct Tri
  {
    Vec3 v0;
    Vec3 e1; // v1 - v0
    Vec3 e2; // v2 - v0
  };
  static_assert(sizeof(Node) == 32, "a node fills half a cache line");

  std::vector<Node> _nodes;
  std::vector<Tri> _tris;
  std::vector<uint32_t> _triIds; // original triangle index of each entry of _tris
  int _depth = 0;
};

} // namespace engine
