#pragma once

#include "engine/math/Math.h"

#include <concepts>

// The smallest rectangle SetPivot needs: a size, a pivot (fractions of the size) and a local
// position. Stands in for the UI toolkit's rectangle until it exists; any type with these
// members works with SetPivot.
struct PivotRect
{
  engine::Vec2 size{0.0f};
  engine::Vec2 pivot{0.5f};
  engine::Vec3 localPosition{0.0f};
};

template <class R>
concept PivotRectangle = requires(R& r)
{
  {
    r.size
    } -> std::convertible_to<engine::Vec2>;
  {
    r.pivot
    } -> std::convertible_to<engine::Vec2>;
  {
    r.localPosition
    } -> std::convertible_to<engine::Vec3>;
};

namespace RectTransformExtensions
{
// Changes the pivot and moves the rectangle so that it stays where it was on screen. Does
// nothing for an absent rectangle.
template <PivotRectangle R> void SetPivot(R* rectTransform, const engine::Vec2& pivot)
{
  if (!rectTransform)
    return;
  const engine::Vec2 size = rectTransform->size;
  const engine::Vec2 delta = rectTransform->pivot - pivot;
  rectTransform->pivot = pivot;
  rectTransform->localPosition -= engine::Vec3(size.x * delta.x, size.y * delta.y, 0.0f);
}
} // namespace RectTransformExtensions
