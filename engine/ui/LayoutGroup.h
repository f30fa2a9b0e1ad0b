#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/ComponentKind.h"
#include "engine/ui/Rect.h"

#include <vector>

namespace engine
{
class Object;
}

namespace engine::ui
{

class RectTransform;

// Insets from a rectangle's edges, in canvas units.
struct RectOffset
{
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;

  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

// Arranges the active children (with a RectTransform) of its object inside the object's rectangle,
// less the padding. Children are anchored at the top-left corner of the group and placed from
// there; their scale is not taken into account. The UI passes (each frame's input and render
// passes) arrange a group again only when something it depends on has changed since it last did:
// its rectangle, its settings, the list of active children, their sizes, pivots or anchors. So a
// tween that moves one child keeps it moved until the layout has to be redone, and ArrangeNow()
// arranges at once.
class LayoutGroup : public Component
{
public:
  LayoutGroup() { AddKinds(kLayoutKind); }
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  void ArrangeNow();
  // Arranges when an input changed since the last arrangement; true when it arranged.
  bool ArrangeIfChanged();
  // The next UI pass arranges again.
  void MarkDirty();

  // The children that take part, in order.
  std::vector<RectTransform*> LayoutChildren() const;

protected:
  virtual void Arrange(const RectTransform& self, const std::vector<RectTransform*>& children) = 0;
  // Settings of the derived group, for change detection.
  virtual void AppendSettings(std::vector<float>& out) const = 0;

  // Where content of `required` units along an axis (0 x, 1 y) starts, measured from the left
  // edge (x) or down from the top edge (y), given the padding and the child alignment.
  float StartOffset(const RectTransform& self, int axis, float required) const;
  // The alignment along an axis as a fraction: 0 at the start (left, top), 1 at the end.
  float AlignmentOnAxis(int axis) const;
  // Places a child at `position` along the axis (as StartOffset measures), with `size` when the
  // group sets it (negative: the child keeps its size).
  static void PlaceChild(RectTransform& child, int axis, float position, float size = -1.0f);

private:
  struct Inputs
  {
    std::vector<float> values;
    std::vector<const Object*> children;
    friend bool operator==(const Inputs&, const Inputs&) = default;
  };
  Inputs CurrentInputs(const RectTransform& self,
                       const std::vector<RectTransform*>& children) const;
  const RectTransform* OwnRect() const;

  Inputs _arranged;
  bool _dirty = true;
};

// A row (Horizontal) or a column (Vertical) of children with `spacing` between them.
// Along the group's axis each child keeps its size, unless the group controls that size (then all
// children get equal shares of the inner space); with `childForceExpand` the space left over is
// shared out between the children's slots and each child sits in its slot by the alignment.
// Across the axis a child keeps its size (or, when controlled, gets the full inner size) and is
// placed by the alignment.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup
{
public:
  float spacing = 0.0f;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpand = false;

protected:
  void ArrangeAlong(const RectTransform& self, const std::vector<RectTransform*>& children,
                    int axis) const;
  void AppendSettings(std::vector<float>& out) const override;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup
{
protected:
  void Arrange(const RectTransform& self, const std::vector<RectTransform*>& children) override
  {
    ArrangeAlong(self, children, 0);
  }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup
{
protected:
  void Arrange(const RectTransform& self, const std::vector<RectTransform*>& children) override
  {
    ArrangeAlong(self, children, 1);
  }
};

// Children in a grid of equal cells (every child is sized to `cellSize`), filled row by row
// (startAxis Horizontal) or column by column from `startCorner`; the grid as a whole is placed by
// the child alignment.
class GridLayoutGroup final : public LayoutGroup
{
public:
  enum class Corner
  {
    UpperLeft,
    UpperRight,
    LowerLeft,
    LowerRight,
  };
  enum class StartAxis
  {
    Horizontal,
    Vertical,
  };
  enum class Constraint
  {
    // As many columns and rows as fit the rectangle.
    Flexible,
    FixedColumnCount,
    FixedRowCount,
  };

  Vec2 cellSize{100.0f, 100.0f};
  Vec2 spacing{0.0f};
  Corner startCorner = Corner::UpperLeft;
  StartAxis startAxis = StartAxis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  // Columns or rows of a fixed constraint; below 1 counts as 1.
  int constraintCount = 2;

protected:
  void Arrange(const RectTransform& self, const std::vector<RectTransform*>& children) override;
  void AppendSettings(std::vector<float>& out) const override;
};

} // namespace engine::ui
