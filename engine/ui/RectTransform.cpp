/*
 * Derives a UI element's rectangle on demand from its anchors, pivot and size delta and from the
 * rectangle of its parent, and converts between that rectangle, the world, the canvas and the
 * screen. No size or anchored position is stored: sizes are recomputed up the parent chain, and
 * anchored positions are the Transform's local position less a reference point. Changing anchors,
 * pivot or size delta would therefore shift anchored positions, so those setters save the affected
 * ones, make the change and write them back. Screen queries go the other way, casting a ray onto
 * the element's local z = 0 plane.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIChanges.h"

#include <algorithm>
#include <cmath>

namespace engine::ui
{

namespace
{
Rect Bounds(const std::array<Vec2, 4>& points)
{
  // Seeded from a real point, not zero, so the origin is not drawn into the bounds.
  Vec2 lo = points[0];
  Vec2 hi = points[0];
  for (const Vec2& p : points)
  {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return Rect::MinMax(lo, hi);
}
} // namespace

RectTransform* RectTransform::parentRect() const
{
  Object* parent = object().parent();
  return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const
{
  Canvas* found = nullptr;
  for (const Object* o = &object(); o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>())
      found = c;
  return found;
}

Vec2 RectTransform::size() const
{
  const RectTransform* parent = parentRect();
  const Vec2 parentSize = parent ? parent->size() : Vec2(0.0f);
  return parentSize * (_anchorMax - _anchorMin) + _sizeDelta;
}

Rect RectTransform::rect() const
{
  const Vec2 s = size();
  return {-_pivot.x * s.x, -_pivot.y * s.y, s.x, s.y};
}

Vec2 RectTransform::AnchorReference() const
{
  const RectTransform* parent = parentRect();
  if (!parent)
    return Vec2(0.0f);
  const Rect parentRect = parent->rect();
  const Vec2 anchor = _anchorMin + (_anchorMax - _anchorMin) * _pivot;
  return parentRect.min() + anchor * parentRect.size();
}

Vec2 RectTransform::anchoredPosition() const
{
  return Vec2(transform().localPosition()) - AnchorReference();
}

void RectTransform::WriteAnchoredPosition(const Vec2& position)
{
  const Vec2 local = AnchorReference() + position;
  // Depth is not part of the anchored position, so z is carried over.
  transform().SetLocalPosition(Vec3(local, transform().localPosition().z));
}

void RectTransform::SetAnchoredPosition(const Vec2& position)
{
  WriteAnchoredPosition(position);
}

// Every direct child is placed against this rectangle, so all are saved. A child without a
// RectTransform ends the walk, because elements under it are placed against a zero rectangle.
void RectTransform::CollectDependents(std::vector<Saved>& out) const
{
  for (const auto& child : object().children())
  {
    auto* rect = child->GetComponent<RectTransform>();
    if (!rect)
      continue;
    out.push_back({rect, rect->anchoredPosition()});
    // A child with separate anchors changes size with this rectangle, so its children move too.
    if (rect->_anchorMin != rect->_anchorMax)
      rect->CollectDependents(out);
  }
}

// All positions must be read before the change, since reading them afterwards would use the new
// references. The write-back order does not matter: references depend on sizes, anchors and
// pivots, not on positions.
template <class Change> void RectTransform::KeepAnchoredPositions(bool includeSelf, Change&& change)
{
  std::vector<Saved> saved;
  if (includeSelf)
    saved.push_back({this, anchoredPosition()});
  CollectDependents(saved);
  change();
  for (const Saved& s : saved)
    s.rect->WriteAnchoredPosition(s.anchoredPosition);
}

void RectTransform::SetAnchorMin(const Vec2& anchor)
{
  SetAnchors(anchor, _anchorMax);
}

void RectTransform::SetAnchorMax(const Vec2& anchor)
{
  SetAnchors(_anchorMin, anchor);
}

// The size delta stays, so the size may change: under a parent 200 wide, going from anchors 0.5,
// 0.5 to 0, 1 with a size delta of 100 takes the width from 100 to 300.
void RectTransform::SetAnchors(const Vec2& min, const Vec2& max)
{
  if (min == _anchorMin && max == _anchorMax)
    return;
  KeepAnchoredPositions(true,
                        [&]
                        {
                          _anchorMin = min;
                          _anchorMax = max;
                        });
  NoteUIChange();
}

void RectTransform::SetPivot(const Vec2& pivot)
{
  if (pivot == _pivot)
    return;
  KeepAnchoredPositions(true, [&] { _pivot = pivot; });
  NoteUIChange();
}

void RectTransform::SetSizeDelta(const Vec2& sizeDelta)
{
  if (sizeDelta == _sizeDelta)
    return;
  // The element's own reference point does not depend on its size delta, so only its dependents
  // are saved.
  KeepAnchoredPositions(false, [&] { _sizeDelta = sizeDelta; });
  NoteUIChange();
}

Vec2 RectTransform::offsetMin() const
{
  return anchoredPosition() - _sizeDelta * _pivot;
}

Vec2 RectTransform::offsetMax() const
{
  return anchoredPosition() + _sizeDelta * (Vec2(1.0f) - _pivot);
}

// The pivot moves by the share of the change that leaves the upper-right edge in place. With pivot
// 0.5, size delta 100 and position 0, setting -30 gives a change of 20, position 10 and size delta
// 80, so the offsets become -30 and 50.
void RectTransform::SetOffsetMin(const Vec2& offset)
{
  const Vec2 change = offset - offsetMin();
  const Vec2 position = anchoredPosition() + change * (Vec2(1.0f) - _pivot);
  SetSizeDelta(_sizeDelta - change);
  WriteAnchoredPosition(position);
}

void RectTransform::SetOffsetMax(const Vec2& offset)
{
  const Vec2 change = offset - offsetMax();
  const Vec2 position = anchoredPosition() + change * _pivot;
  SetSizeDelta(_sizeDelta + change);
  WriteAnchoredPosition(position);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
  const int i = static_cast<int>(axis);
  const RectTransform* parent = parentRect();
  const float parentSize = parent ? parent->size()[i] : 0.0f;
  Vec2 delta = _sizeDelta;
  // Solves the formula in size() for the size delta: 150 wanted under a parent of 200 with an
  // anchor span of 0.5 gives 50.
  delta[i] = size - parentSize * (_anchorMax[i] - _anchorMin[i]);
  SetSizeDelta(delta);
}

void RectTransform::StretchToParent()
{
  SetAnchors(Vec2(0.0f), Vec2(1.0f));
  SetSizeDelta(Vec2(0.0f));
  WriteAnchoredPosition(Vec2(0.0f));
}

std::array<Vec3, 4> RectTransform::WorldCorners() const
{
  return WorldCornersOf(transform().localToWorldMatrix(), rect());
}

std::array<Vec2, 4> RectTransform::ScreenCorners() const
{
  const auto world = WorldCorners();
  const Canvas* c = canvas();
  std::array<Vec2, 4> out;
  // Without a canvas, world x and y are taken as pixels.
  for (size_t i = 0; i < 4; ++i)
    out[i] = c ? c->WorldToScreenPoint(world[i]) : Vec2(world[i]);
  return out;
}

Rect RectTransform::ScreenRect() const
{
  return Bounds(ScreenCorners());
}

Rect RectTransform::CanvasRect() const
{
  const Canvas* c = canvas();
  if (!c)
    return ScreenRect();
  const RectTransform& canvasRect = c->rectTransform();
  const Mat4 toCanvas =
      canvasRect.transform().worldToLocalMatrix() * transform().localToWorldMatrix();
  const Rect r = rect();
  // Canvas space is centred on the canvas's pivot; subtracting this corner moves the origin. For
  // an 800 x 600 canvas with pivot 0.5, its centre becomes (400, 300).
  const Vec2 origin = canvasRect.rect().min();
  auto at = [&](float x, float y) { return Vec2(toCanvas * Vec4(x, y, 0.0f, 1.0f)) - origin; };
  return Bounds({at(r.xMin(), r.yMin()), at(r.xMin(), r.yMax()), at(r.xMax(), r.yMax()),
                 at(r.xMax(), r.yMin())});
}

bool RectTransform::ScreenPointToLocalPoint(const Vec2& screenPoint, Vec2& localPoint) const
{
  const Canvas* c = canvas();
  const ScreenRay ray = c ? c->ScreenPointToRay(screenPoint) : OverlayRay(screenPoint);
  return RayToLocalPlane(transform().localToWorldMatrix(), ray, localPoint);
}

bool RectTransform::ScreenPointToWorldPoint(const Vec2& screenPoint, Vec3& worldPoint) const
{
  Vec2 local;
  if (!ScreenPointToLocalPoint(screenPoint, local))
    return false;
  worldPoint = transform().TransformPoint(Vec3(local, 0.0f));
  return true;
}

bool RectTransform::ContainsScreenPoint(const Vec2& screenPoint) const
{
  Vec2 local;
  return ScreenPointToLocalPoint(screenPoint, local) && rect().Contains(local);
}

bool RayToLocalPlane(const Mat4& toWorld, const ScreenRay& ray, Vec2& localPoint)
{
  // A zero scale on any axis, z included, makes the matrix impossible to invert.
  if (std::abs(glm::determinant(glm::mat3(toWorld))) < 1e-12f)
    return false;
  const Mat4 toLocal = glm::inverse(toWorld);
  const Vec3 origin = Vec3(toLocal * Vec4(ray.origin, 1.0f));
  // With w = 0 the translation leaves the direction alone. It is not normalised, which is harmless
  // because t is measured in its own length.
  const Vec3 direction = Vec3(toLocal * Vec4(ray.direction, 0.0f));
  if (std::abs(direction.z) < 1e-9f)
    return false;
  // An origin at z = -10 with direction z = 2 meets the plane at t = 5.
  const float t = -origin.z / direction.z;
  if (t < 0.0f && !ray.bothWays)
    return false;
  localPoint = Vec2(origin + direction * t);
  return true;
}

std::array<Vec3, 4> WorldCornersOf(const Mat4& toWorld, const Rect& r)
{
  auto at = [&](float x, float y) { return Vec3(toWorld * Vec4(x, y, 0.0f, 1.0f)); };
  return {at(r.xMin(), r.yMin()), at(r.xMin(), r.yMax()), at(r.xMax(), r.yMax()),
          at(r.xMax(), r.yMin())};
}

RectTransform& RequireRectTransform(Object& object)
{
  if (auto* rect = object.GetComponent<RectTransform>())
    return *rect;
  return object.AddComponent<RectTransform>();
}

Object& CreateUIObject(Object& parent, std::string name)
{
  Object& child = parent.CreateChild(std::move(name));
  // Puts the pivot on the anchor reference rather than on the parent's pivot; under a parent 200
  // wide with pivot 0, local x becomes 100.
  child.AddComponent<RectTransform>().SetAnchoredPosition(Vec2(0.0f));
  return child;
}

} // namespace engine::ui
