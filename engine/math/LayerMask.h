#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

namespace engine
{

// A set of object layers (Object::layer, 0 to 31) as a bit mask: bit i stands for layer i.
struct LayerMask
{
  static constexpr int kLayerCount = 32;

  uint32_t value = 0xFFFFFFFFu;

  constexpr LayerMask() = default;
  constexpr explicit LayerMask(uint32_t bits) : value(bits) {}

  static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
  static constexpr LayerMask Nothing() { return LayerMask(0u); }
  // The mask of the given layers; layers outside 0..31 are left out.
  static constexpr LayerMask Of(std::initializer_list<int> layers)
  {
    uint32_t bits = 0;
    for (int layer : layers)
      if (layer >= 0 && layer < kLayerCount)
        bits |= 1u << layer;
    return LayerMask(bits);
  }

  static constexpr LayerMask FromLayers(std::span<const int> layers)
  {
    uint32_t bits = 0;
    for (int layer : layers)
      if (layer >= 0 && layer < kLayerCount)
        bits |= 1u << layer;
    return LayerMask(bits);
  }
  constexpr LayerMask With(int layer) const
  {
    return layer >= 0 && layer < kLayerCount ? LayerMask(value | (1u << layer)) : *this;
  }

  // Whether objects on `layer` belong to the mask; layers outside 0..31 never do.
  constexpr bool Contains(int layer) const
  {
    return layer >= 0 && layer < kLayerCount && ((value >> layer) & 1u) != 0;
  }

  friend constexpr bool operator==(const LayerMask&, const LayerMask&) = default;
};

} // namespace engine
