/*
 * Turns an image's settings into the polygon that is visible. The element's rectangle is first
 * shrunk to the sprite's aspect if asked, then either returned whole or cut by the fill method.
 * Straight fills cut a smaller rectangle; radial fills go through Slice, which casts two rays from
 * a pivot and gathers the corners between them. Nothing is cached, so each call reflects the
 * current fields.
 */
#include "engine/ui/Image.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::ui
{

namespace
{
// Directions such as 90 degrees come out with a tiny x instead of 0. Without this margin, a ray
// going up along the left edge could count as leaving through that edge at once and end at its own
// pivot.
constexpr float kEps = 1e-5f;

Vec2 Direction(float degrees)
{
  const float r = degrees * math::kDeg2Rad;
  return {std::cos(r), std::sin(r)};
}

// Where a ray from `from` (inside or on the rectangle) along `d` leaves it.
Vec2 Exit(const Rect& r, const Vec2& from, const Vec2& d)
{
  // The nearest edge ahead wins, so t shrinks to the smallest distance among the edges the ray is
  // heading for.
  float t = std::numeric_limits<float>::max();
  if (d.x > kEps)
    t = std::min(t, (r.xMax() - from.x) / d.x);
  if (d.x < -kEps)
    t = std::min(t, (r.xMin() - from.x) / d.x);
  if (d.y > kEps)
    t = std::min(t, (r.yMax() - from.y) / d.y);
  if (d.y < -kEps)
    t = std::min(t, (r.yMin() - from.y) / d.y);
  // Rounding can put the start slightly outside the rectangle; the floor of 0 stops the ray from
  // running backwards.
  return from + d * std::max(t, 0.0f);
}

std::vector<Vec2> Corners(const Rect& r)
{
  return {{r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
}

// A pie slice of the rectangle around `centre`, from `start` degrees over `sweep` degrees, turning
// clockwise (decreasing angle) or counter-clockwise.
std::vector<Vec2> Slice(const Rect& r, const Vec2& centre, float start, float sweep, bool clockwise)
{
  const float turn = clockwise ? -1.0f : 1.0f;
  std::vector<std::pair<float, Vec2>> inside;
  for (const Vec2& corner : Corners(r))
  {
    const Vec2 d = corner - centre;
    // For a quarter fill the pivot is itself a corner, which has no angle and is already the fan's
    // first point.
    if (glm::length(d) < kEps)
      continue;
    const float angle = std::atan2(d.y, d.x) * math::kRad2Deg;
    // Degrees travelled from the start in the turning direction, brought into 0 to 360. Clockwise
    // from 90, a corner at 45 gives (45 - 90) * -1 = 45.
    float along = std::fmod((angle - start) * turn, 360.0f);
    if (along < 0.0f)
      along += 360.0f;
    // Corners lying on either boundary ray are left out, because Exit adds those points itself.
    if (along > kEps && along < sweep - kEps)
      inside.emplace_back(along, corner);
  }
  // The fan needs its outline in turning order, whereas Corners lists them counter-clockwise from
  // the bottom left.
  std::sort(inside.begin(), inside.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Vec2> out{centre, Exit(r, centre, Direction(start))};
  for (const auto& [along, corner] : inside)
    out.push_back(corner);
  out.push_back(Exit(r, centre, Direction(start + turn * sweep)));
  return out;
}
} // namespace

void Image::SetFillAmount(float amount)
{
  _fillAmount = std::isnan(amount) ? 0.0f : math::Clamp01(amount);
}

void Image::SetNativeSize()
{
  RectTransform* rect = rectTransform();
  if (!rect || sprite.size.x <= 0.0f || sprite.size.y <= 0.0f)
    return;
  // Going through the current anchors changes sizeDelta, not the anchors, so a stretched element
  // stays stretched.
  rect->SetSizeWithCurrentAnchors(Axis::Horizontal, sprite.size.x);
  rect->SetSizeWithCurrentAnchors(Axis::Vertical, sprite.size.y);
}

std::vector<Vec2> Image::VisibleShape() const
{
  const RectTransform* rect = rectTransform();
  if (!rect)
    return {};
  Rect r = rect->rect();
  const Vec2 spriteSize = activeSprite().size;
  if (preserveAspect && spriteSize.x > 0.0f && spriteSize.y > 0.0f && r.width > 0.0f &&
      r.height > 0.0f)
  {
    // The largest rectangle of the sprite's aspect inside, placed by the pivot.
    const float scale = std::min(r.width / spriteSize.x, r.height / spriteSize.y);
    // A 50 x 50 sprite in a 200 x 100 rectangle gets scale 2 and becomes 100 x 100; a pivot of 0.5
    // leaves 50 units free on both sides.
    const Vec2 fitted = spriteSize * scale;
    const Vec2 pivot = rect->pivot();
    r = {r.x + (r.width - fitted.x) * pivot.x, r.y + (r.height - fitted.y) * pivot.y, fitted.x,
         fitted.y};
  }
  if (type == ImageType::Simple)
    return Corners(r);
  const float f = _fillAmount;
  if (f <= 0.0f)
    return {};
  switch (fillMethod)
  {
  case FillMethod::Horizontal:
  {
    const float w = r.width * f;
    const float x = std::clamp(fillOrigin, 0, 1) == 0 ? r.xMin() : r.xMax() - w;
    return Corners({x, r.y, w, r.height});
  }
  case FillMethod::Vertical:
  {
    const float h = r.height * f;
    const float y = std::clamp(fillOrigin, 0, 1) == 0 ? r.yMin() : r.yMax() - h;
    return Corners({r.x, y, r.width, h});
  }
  case FillMethod::Radial90:
  {
    // Corner pivots and the angle range of the quarter they open onto.
    const Vec2 pivots[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
    const float lowest[4] = {0.0f, -90.0f, 180.0f, 90.0f};
    const int o = std::clamp(fillOrigin, 0, 3);
    // A clockwise fill starts at the upper end of the quarter and turns down. From the bottom left
    // it starts at 90; at amount 0.75 it sweeps 67.5 degrees and ends at 22.5, taking in the top
    // right corner of a square on the way.
    const float start = fillClockwise ? lowest[o] + 90.0f : lowest[o];
    return Slice(r, pivots[o], start, 90.0f * f, fillClockwise);
  }
  case FillMethod::Radial180:
  {
    // Edge middles and the outward direction of their edge.
    const Vec2 c = r.center();
    const Vec2 pivots[4] = {{c.x, r.yMin()}, {r.xMin(), c.y}, {c.x, r.yMax()}, {r.xMax(), c.y}};
    const float outward[4] = {-90.0f, 180.0f, 90.0f, 0.0f};
    const int o = std::clamp(fillOrigin, 0, 3);
    // Both starts lie along the edge itself. For the bottom edge, clockwise begins at -180 (left)
    // and passes over the top to the right.
    const float start = fillClockwise ? outward[o] - 90.0f : outward[o] + 90.0f;
    return Slice(r, pivots[o], start, 180.0f * f, fillClockwise);
  }
  case FillMethod::Radial360:
  {
    const float towards[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
    const int o = std::clamp(fillOrigin, 0, 3);
    // At a full turn the two boundary rays coincide, so the plain corners replace the slice.
    if (f >= 1.0f)
      return Corners(r);
    return Slice(r, r.center(), towards[o], 360.0f * f, fillClockwise);
  }
  }
  return Corners(r);
}

} // namespace engine::ui
