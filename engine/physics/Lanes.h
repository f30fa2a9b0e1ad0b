#pragma once

#include "engine/math/Math.h"

#include <cmath>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

// Four floats in one register (SSE on x86, NEON on ARM), for the ray queries' box and triangle
// tests: x, y, z and a spare lane for points and boxes, or four lanes of one coordinate.
namespace engine::lanes
{
using F4 = float __attribute__((vector_size(16)));
using I4 = int __attribute__((vector_size(16)));

// Four floats side by side in memory, as the trees store a coordinate of four boxes.
struct alignas(16) Lane4
{
  float v[4];
};

inline F4 Splat(float x)
{
  return F4{x, x, x, x};
}
inline F4 Min(F4 a, F4 b)
{
  return a < b ? a : b;
}
inline F4 Max(F4 a, F4 b)
{
  return a > b ? a : b;
}
inline F4 Load(const Lane4& lanes)
{
  F4 r;
  std::memcpy(&r, lanes.v, sizeof(r));
  return r;
}
// Bit k set where lane k of a comparison holds.
inline int MaskOf(I4 m)
{
#if defined(__SSE__)
  return _mm_movemask_ps(reinterpret_cast<__m128>(m));
#else
  return (m[0] & 1) | ((m[1] & 1) << 1) | ((m[2] & 1) << 2) | ((m[3] & 1) << 3);
#endif
}
// 1 / d, with a zero (or tiny) d taken as a tiny one of its sign, so that slab distances stay
// ordered numbers.
inline float SafeInverse(float d)
{
  constexpr float kTiny = 1e-20f;
  if (std::abs(d) < kTiny)
    d = d < 0.0f ? -kTiny : kTiny;
  return 1.0f / d;
}

// Writes box k (corners indexed 0 to 2: a Vec3, an F4 or a float[3]) into a node's lanes.
template <class Node, class Corner>
inline void SetBox(Node& n, int k, const Corner& lo, const Corner& hi)
{
  n.loX.v[k] = lo[0];
  n.loY.v[k] = lo[1];
  n.loZ.v[k] = lo[2];
  n.hiX.v[k] = hi[0];
  n.hiY.v[k] = hi[1];
  n.hiZ.v[k] = hi[2];
}

// A ray's slab test against the four boxes of a tree node at once. `Node` keeps the boxes'
// corners as lanes loX, hiX, loY, hiY, loZ and hiZ.
template <class Node> class RaySlabs
{
public:
  [[gnu::always_inline]] RaySlabs(const Vec3& origin, const Vec3& direction)
  {
    _ox = Splat(origin.x);
    _oy = Splat(origin.y);
    _oz = Splat(origin.z);
    const float ix = SafeInverse(direction.x), iy = SafeInverse(direction.y),
                iz = SafeInverse(direction.z);
    _ix = Splat(ix);
    _iy = Splat(iy);
    _iz = Splat(iz);
    // Per axis, the slab plane the ray meets first: the low one when it runs towards +axis. So
    // a box test needs no min/max per axis; an empty box (low above high) is never entered, and
    // an unbounded side is always crossed.
    _nearX = ix >= 0.0f ? &Node::loX : &Node::hiX;
    _farX = ix >= 0.0f ? &Node::hiX : &Node::loX;
    _nearY = iy >= 0.0f ? &Node::loY : &Node::hiY;
    _farY = iy >= 0.0f ? &Node::hiY : &Node::loY;
    _nearZ = iz >= 0.0f ? &Node::loZ : &Node::hiZ;
    _farZ = iz >= 0.0f ? &Node::hiZ : &Node::loZ;
  }

  // Bit k set when the ray meets box k between 0 and `far`; `enter` gets where it enters each.
  [[gnu::always_inline]] int Meets(const Node& n, F4 far, F4& enter) const
  {
    enter = Max(Max((Load(n.*_nearX) - _ox) * _ix, (Load(n.*_nearY) - _oy) * _iy),
                Max((Load(n.*_nearZ) - _oz) * _iz, Splat(0.0f)));
    const F4 exit = Min(Min((Load(n.*_farX) - _ox) * _ix, (Load(n.*_farY) - _oy) * _iy),
                        Min((Load(n.*_farZ) - _oz) * _iz, far));
    return MaskOf(enter <= exit);
  }

private:
  using Plane = Lane4 Node::*;
  F4 _ox, _oy, _oz, _ix, _iy, _iz;
  Plane _nearX, _farX, _nearY, _farY, _nearZ, _farZ;
};
} // namespace engine::lanes
