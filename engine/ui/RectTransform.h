#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/ComponentKind.h"
#include "engine/ui/Rect.h"

#include <array>
#include <string>
#include <vector>

namespace engine
{
class Object;
}

namespace engine::ui
{

class Canvas;

enum class Axis
{
  Horizontal = 0,
  Vertical = 1,
};

// The rectangle of a UI element, placed relative to the rectangle of its parent's RectTransform:
//   size = parent size * (anchorMax - anchorMin) + sizeDelta;
//   the pivot, a point given as fractions of the element's own rectangle, sits at the anchor
//   reference point (the anchors interpolated by the pivot, inside the parent rectangle) plus
//   anchoredPosition.
// The object's Transform stays the one truth for position, rotation and scale: its local x and y
// are the pivot's position relative to the parent's pivot, so tweens and SetPosition on the
// Transform move the element, and anchoredPosition is read back from it. Changing a rectangle's
// size, anchors or pivot keeps the anchored positions of everything inside it, so children follow
// their anchors. An element whose parent has no RectTransform is placed against a zero rectangle
// at the parent's origin.
//
// Units are canvas units (screen pixels divided by the canvas scale factor).
class RectTransform : public Component
{
public:
  RectTransform() { AddKinds(kRectKind); }

  const Vec2& anchorMin() const { return _anchorMin; }
  const Vec2& anchorMax() const { return _anchorMax; }
  const Vec2& pivot() const { return _pivot; }
  const Vec2& sizeDelta() const { return _sizeDelta; }
  void SetAnchorMin(const Vec2& anchor);
  void SetAnchorMax(const Vec2& anchor);
  void SetAnchors(const Vec2& min, const Vec2& max);
  // Keeps anchoredPosition, so the rectangle moves around its pivot point.
  void SetPivot(const Vec2& pivot);
  void SetSizeDelta(const Vec2& sizeDelta);

  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(const Vec2& position);
  // Edges relative to the anchors: lower-left corner minus the lower-left anchor point, upper-right
  // corner minus the upper-right anchor point. Setting one moves that edge only.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void SetOffsetMin(const Vec2& offset);
  void SetOffsetMax(const Vec2& offset);
  // Sets the size along one axis to `size`, whatever the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors at the parent's corners, no offsets: the element covers its parent exactly.
  void StretchToParent();

  // The rectangle in the element's own space, relative to its pivot.
  Rect rect() const;
  Vec2 size() const;

  // The parent's RectTransform, null when the parent has none (or for a scene root).
  RectTransform* parentRect() const;
  // The canvas that draws this element: the outermost Canvas on this object or above, or null.
  Canvas* canvas() const;

  // Corners in world space: bottom left, top left, top right, bottom right.
  std::array<Vec3, 4> WorldCorners() const;
  // The same corners in screen pixels (origin bottom left, y up) through the element's canvas.
  std::array<Vec2, 4> ScreenCorners() const;
  // The screen-pixel bounds of ScreenCorners.
  Rect ScreenRect() const;
  // The bounds of the corners in the canvas's own units, origin at the canvas's bottom-left
  // corner; the screen rectangle without the canvas scale. Without a canvas, ScreenRect().
  Rect CanvasRect() const;

  // The point of the element's plane seen at a screen point, in the element's local space
  // (relative to its pivot). False when the plane is edge-on or behind the camera, or the element
  // is scaled to nothing.
  bool ScreenPointToLocalPoint(const Vec2& screenPoint, Vec2& localPoint) const;
  bool ScreenPointToWorldPoint(const Vec2& screenPoint, Vec3& worldPoint) const;
  bool ContainsScreenPoint(const Vec2& screenPoint) const;

private:
  Vec2 AnchorReference() const;
  void WriteAnchoredPosition(const Vec2& position);
  // Runs `change` and then puts back the anchored positions of the elements whose placement
  // depends on this rectangle (and this one's own when `includeSelf`).
  template <class Change> void KeepAnchoredPositions(bool includeSelf, Change&& change);
  struct Saved
  {
    RectTransform* rect;
    Vec2 anchoredPosition;
  };
  void CollectDependents(std::vector<Saved>& out) const;

  Vec2 _anchorMin{0.5f};
  Vec2 _anchorMax{0.5f};
  Vec2 _pivot{0.5f};
  Vec2 _sizeDelta{100.0f};
};

struct ScreenRay;

// Where `ray` meets the z = 0 plane of the space that `toWorld` maps to the world, in that space.
// False when the plane is edge-on to the ray, behind its origin (for one-way rays) or the mapping
// squashes it to nothing.
bool RayToLocalPlane(const Mat4& toWorld, const ScreenRay& ray, Vec2& localPoint);
// Corners of a local rectangle mapped to the world: bottom left, top left, top right, bottom right.
std::array<Vec3, 4> WorldCornersOf(const Mat4& toWorld, const Rect& rect);

// The RectTransform of `object`, added when it has none.
RectTransform& RequireRectTransform(Object& object);
// A child of `parent` carrying a RectTransform: centred anchors and pivot, 100 x 100, at anchored
// position (0, 0).
Object& CreateUIObject(Object& parent, std::string name);

} // namespace engine::ui
