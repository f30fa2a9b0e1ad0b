/*
 * Places the child rectangles of a UI element along one axis or in a grid. ArrangeIfChanged
 * compares the current inputs with those stored by the last arrangement and calls ArrangeNow only
 * when they differ or the group is dirty. Arrange computes distances from the left and top edges,
 * StartOffset adds padding and alignment to them, and PlaceChild alone turns them into anchors,
 * sizes and positions.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/Assert.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine::ui
{

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const
{
  std::vector<RectTransform*> out;
  for (const auto& child : object().children())
  {
    // Skipped children take no slot, and since the inputs list only the remaining ones, switching
    // a child on or off counts as a change.
    if (!child->activeSelf() || child->IsDestroyed())
      continue;
    if (auto* rect = child->GetComponent<RectTransform>())
      out.push_back(rect);
  }
  return out;
}

LayoutGroup::Inputs LayoutGroup::CurrentInputs(const RectTransform& self,
                                               const std::vector<RectTransform*>& children) const
{
  Inputs in;
  const Vec2 size = self.size();
  in.values = {size.x,
               size.y,
               self.pivot().x,
               self.pivot().y,
               static_cast<float>(padding.left),
               static_cast<float>(padding.right),
               static_cast<float>(padding.top),
               static_cast<float>(padding.bottom),
               static_cast<float>(childAlignment)};
  AppendSettings(in.values);
  for (const RectTransform* child : children)
  {
    // Objects are listed in child order, so reordering two children of equal size still counts as
    // a change.
    in.children.push_back(&child->object());
    // The child's anchored position is left out, so moving a child by hand does not trigger an
    // arrangement on its own.
    const Vec2 s = child->size();
    in.values.insert(in.values.end(),
                     {s.x, s.y, child->pivot().x, child->pivot().y, child->anchorMin().x,
                      child->anchorMin().y, child->anchorMax().x, child->anchorMax().y});
  }
  return in;
}

const RectTransform* LayoutGroup::OwnRect() const
{
  // A layout group belongs on a UI element: without a rectangle there is nothing to lay out in.
  const RectTransform* self = GetComponent<RectTransform>();
  STITCHWORKS_ASSERT(self, "LayoutGroup on '" + object().name() + "' has no RectTransform");
  return self;
}

void LayoutGroup::ArrangeNow()
{
  const RectTransform* self = OwnRect();
  if (!self)
    return;
  const auto children = LayoutChildren();
  Arrange(*self, children);
  // Read after Arrange, which changes child sizes and anchors itself; values from before it would
  // differ at the next check and cause a needless second arrangement.
  _arranged = CurrentInputs(*self, children);
  _dirty = false;
}

bool LayoutGroup::ArrangeIfChanged()
{
  const RectTransform* self = OwnRect();
  if (!self)
    return false;
  // The dirty test comes first, so a marked group skips collecting its inputs.
  if (!_dirty && CurrentInputs(*self, LayoutChildren()) == _arranged)
    return false;
  ArrangeNow();
  return true;
}

void LayoutGroup::MarkDirty()
{
  // Nothing moves here; the flag takes effect at the next ArrangeIfChanged and ArrangeNow clears
  // it.
  _dirty = true;
}

float LayoutGroup::AlignmentOnAxis(int axis) const
{
  const Vec2 f = AnchorFraction(childAlignment);
  // Vertical distances run down from the top, so the fraction is flipped: f.y = 1 gives 0 and
  // leaves all free space below the content.
  return axis == 0 ? f.x : 1.0f - f.y;
}

float LayoutGroup::StartOffset(const RectTransform& self, int axis, float required) const
{
  const float available = self.size()[axis];
  const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  const float start = static_cast<float>(axis == 0 ? padding.left : padding.top);
  // With 200 available, pad 30, start 10, 100 required and alignment 0.5 this gives 10 + 70 * 0.5
  // = 45. Content that is too large makes the free space negative and, when centred, spills over
  // both ends equally.
  return start + (available - pad - required) * AlignmentOnAxis(axis);
}

void LayoutGroup::PlaceChild(RectTransform& child, int axis, float position, float size)
{
  Vec2 anchorMin = child.anchorMin();
  Vec2 anchorMax = child.anchorMax();
  // Both anchors go to the left or top edge, so the child no longer stretches on this axis and its
  // size delta is its size. The other axis keeps its anchors.
  anchorMin[axis] = anchorMax[axis] = axis == 0 ? 0.0f : 1.0f;
  child.SetAnchors(anchorMin, anchorMax);
  // A negative size means the child keeps its own.
  if (size >= 0.0f)
  {
    Vec2 delta = child.sizeDelta();
    delta[axis] = size;
    child.SetSizeDelta(delta);
  }
  const float s = child.size()[axis];
  Vec2 anchored = child.anchoredPosition();
  // The anchored position locates the pivot, not the edge. Position 10, size 40 and pivot 0.25
  // give 20 horizontally, but -10 - 30 = -40 vertically, where up is positive.
  anchored[axis] =
      axis == 0 ? position + s * child.pivot().x : -position - s * (1.0f - child.pivot().y);
  child.SetAnchoredPosition(anchored);
}

void HorizontalOrVerticalLayoutGroup::AppendSettings(std::vector<float>& out) const
{
  // Settings missing from this list could change without causing a new arrangement.
  out.insert(out.end(), {spacing, childControlWidth ? 1.0f : 0.0f, childControlHeight ? 1.0f : 0.0f,
                         childForceExpand ? 1.0f : 0.0f});
}

void HorizontalOrVerticalLayoutGroup::ArrangeAlong(const RectTransform& self,
                                                   const std::vector<RectTransform*>& children,
                                                   int axis) const
{
  if (children.empty())
    return;
  const int across = 1 - axis;
  const bool control[2] = {childControlWidth, childControlHeight};
  const Vec2 size = self.size();
  const Vec2 inner(size.x - static_cast<float>(padding.horizontal()),
                   size.y - static_cast<float>(padding.vertical()));
  const float n = static_cast<float>(children.size());

  // Along the axis.
  std::vector<float> sizes;
  float total = spacing * (n - 1.0f);
  for (const RectTransform* child : children)
  {
    // Controlled children share the space equally: 320 inside with spacing 10 and three children
    // gives 100 each. The floor at 0 covers spacing that uses up all the room.
    const float s = control[axis] ? std::max(0.0f, (inner[axis] - spacing * (n - 1.0f)) / n)
                                  : child->size()[axis];
    sizes.push_back(s);
    total += s;
  }
  float position = static_cast<float>(axis == 0 ? padding.left : padding.top);
  float extra = 0.0f;
  const float surplus = inner[axis] - total;
  // Without a surplus the children start at the padding edge whatever the alignment, so overflow
  // runs off the far end only.
  if (surplus > 0.0f)
  {
    // Children of 50 and 90 with spacing 10 in 300 leave 150, so each slot grows by 75 to 125 and
    // 165. The children keep their sizes and are aligned within their slots.
    if (childForceExpand && !control[axis])
      extra = surplus / n;
    else
      position = StartOffset(self, axis, total);
  }
  for (size_t i = 0; i < children.size(); ++i)
  {
    RectTransform& child = *children[i];
    const float slot = sizes[i] + extra;
    if (control[axis])
      PlaceChild(child, axis, position, sizes[i]);
    else
      PlaceChild(child, axis, position + (slot - sizes[i]) * AlignmentOnAxis(axis));
    position += slot + spacing;
  }

  // Across the axis.
  for (RectTransform* child : children)
  {
    if (control[across])
      PlaceChild(*child, across, StartOffset(self, across, inner[across]), inner[across]);
    else
      PlaceChild(*child, across, StartOffset(self, across, child->size()[across]));
  }
}

void GridLayoutGroup::AppendSettings(std::vector<float>& out) const
{
  out.insert(out.end(), {cellSize.x, cellSize.y, spacing.x, spacing.y,
                         static_cast<float>(startCorner), static_cast<float>(startAxis),
                         static_cast<float>(constraint), static_cast<float>(constraintCount)});
}

void GridLayoutGroup::Arrange(const RectTransform& self,
                              const std::vector<RectTransform*>& children)
{
  if (children.empty())
    return;
  const int n = static_cast<int>(children.size());
  const int count = std::max(1, constraintCount);
  const Vec2 size = self.size();
  const Vec2 inner(size.x - static_cast<float>(padding.horizontal()),
                   size.y - static_cast<float>(padding.vertical()));
  // The last cell needs no gap after it, hence space + gap: 320 with cells of 100 and gaps of 10
  // fits 330 / 110 = 3. The small addition keeps an exact fit from being rounded down, and at
  // least one cell is always allowed.
  auto fitting = [](float space, float cell, float gap)
  {
    const float step = cell + gap;
    return step <= 0.0f ? 1
                        : std::max(1, static_cast<int>(std::floor((space + gap + 1e-3f) / step)));
  };

  int columns = 1;
  int rows = 1;
  switch (constraint)
  {
  case Constraint::FixedColumnCount:
    columns = count;
    // Rounded up, so 7 children in 3 columns need 3 rows.
    rows = (n + columns - 1) / columns;
    break;
  case Constraint::FixedRowCount:
    rows = count;
    columns = (n + rows - 1) / rows;
    break;
  case Constraint::Flexible:
    columns = fitting(inner.x, cellSize.x, spacing.x);
    rows = fitting(inner.y, cellSize.y, spacing.y);
    break;
  }

  // Cells along the start axis before the next line begins, and the columns and rows in use.
  const bool rowByRow = startAxis == StartAxis::Horizontal;
  const int perLine = rowByRow ? columns : rows;
  // Only the count along the start axis limits a line; the number of lines follows from the
  // children. A flexible grid filled row by row can therefore run past the bottom edge.
  const int lines = (n + perLine - 1) / perLine;
  // Two children in a three-column grid use two columns, so alignment centres what is there and
  // not the empty cell.
  const int usedColumns = rowByRow ? std::min(columns, n) : lines;
  const int usedRows = rowByRow ? lines : std::min(rows, n);

  const Vec2 required(static_cast<float>(usedColumns) * cellSize.x +
                          static_cast<float>(usedColumns - 1) * spacing.x,
                      static_cast<float>(usedRows) * cellSize.y +
                          static_cast<float>(usedRows - 1) * spacing.y);
  const Vec2 start(StartOffset(self, 0, required.x), StartOffset(self, 1, required.y));
  const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
  const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;

  for (int i = 0; i < n; ++i)
  {
    int column = rowByRow ? i % perLine : i / perLine;
    int row = rowByRow ? i / perLine : i % perLine;
    // Mirrored within the used cells, so a partly filled line begins at the start corner's side:
    // with 3 used columns, column 0 becomes 2.
    if (fromRight)
      column = usedColumns - 1 - column;
    if (fromBottom)
      row = usedRows - 1 - row;
    RectTransform& child = *children[static_cast<size_t>(i)];
    // Every child is resized to the cell, whatever its own size was.
    PlaceChild(child, 0, start.x + (cellSize.x + spacing.x) * static_cast<float>(column),
               cellSize.x);
    PlaceChild(child, 1, start.y + (cellSize.y + spacing.y) * static_cast<float>(row), cellSize.y);
  }
}

} // namespace engine::ui
