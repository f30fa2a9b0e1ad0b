#pragma once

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
} // namespace engine::lanes
