#pragma once

#include "engine/math/Math.h"

namespace engine::ui
{

// An axis-aligned rectangle: position of its bottom-left corner and its size (y up).
struct Rect
{
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float width_, float height_)
      : x(x_), y(y_), width(width_), height(height_)
  {
  }
  static Rect MinMax(const Vec2& min, const Vec2& max)
  {
    return {min.x, min.y, max.x - min.x, max.y - min.y};
  }

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

  // Minimum edges inside, maximum edges outside, so rectangles that share an edge never both
  // contain a point on it.
  bool Contains(const Vec2& p) const
  {
    return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax();
  }

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// Where content sits inside a rectangle (text in its label, children in a layout group).
enum class TextAnchor
{
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// The anchor as fractions of the rectangle: x 0 left, 0.5 centre, 1 right; y 0 bottom, 0.5
// middle, 1 top.
inline Vec2 AnchorFraction(TextAnchor anchor)
{
  const int i = static_cast<int>(anchor);
  return {0.5f * static_cast<float>(i % 3), 1.0f - 0.5f * static_cast<float>(i / 3)};
}

} // namespace engine::ui
