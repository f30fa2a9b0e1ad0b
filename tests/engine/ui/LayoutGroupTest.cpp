/*
 * Lays out children of known size in a group whose rectangle starts at the screen's origin, then
 * compares their screen rectangles with positions worked out by hand. Most tests call ArrangeNow
 * to get the result at once; one steps the scene instead, to show when a frame rearranges by
 * itself. Screen y grows upward while rows and stacks start at the top, so expected y values are
 * the group's height minus what lies above. The fixture's `children` list keeps creation order,
 * which is also the order of placement.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace engine;
using namespace engine::ui;

namespace
{
void ExpectNearLayoutRect(const Rect& actual, const Rect& expected, float eps = 1e-3f)
{
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.width, expected.width, eps);
  EXPECT_NEAR(actual.height, expected.height, eps);
}

class LayoutGroupTest : public ::testing::Test
{
protected:
  // A group whose rectangle is (0, 0, size) on the screen.
  template <class Group> Group& MakeGroup(Vec2 size)
  {
    // Anchors, pivot and position are all zero, so the group's own coordinates equal screen
    // coordinates and need no conversion in the tests.
    Object& o = CreateUIObject(canvas.object(), "group");
    auto& rect = *o.GetComponent<RectTransform>();
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0, 0});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition({0, 0});
    return o.AddComponent<Group>();
  }
  RectTransform& AddChild(Component& group, Vec2 size, Vec2 pivot = {0.5f, 0.5f})
  {
    auto& rect = *CreateUIObject(group.object(), "child").GetComponent<RectTransform>();
    rect.SetSizeDelta(size);
    rect.SetPivot(pivot);
    // Collected across groups: a test that builds a second group has to clear the list first, or
    // its indices point at the old children.
    children.push_back(&rect);
    return rect;
  }

  Scene scene;
  Canvas& canvas = CreateCanvas(scene, "Canvas");
  std::vector<RectTransform*> children;
};

struct AlignmentCase
{
  TextAnchor alignment;
  Rect expected[3];
};
} // namespace

TEST_F(LayoutGroupTest, HorizontalPlacesByPaddingSpacingAndAlignment)
{
  auto& group = MakeGroup<HorizontalLayoutGroup>({400, 100});
  // The order is left, right, top, bottom, as the results show: the upper-left case starts at x =
  // 10 with its top at 95, and the lower-right case ends at x = 380 with its bottom at 15.
  group.padding = {10, 20, 5, 15};
  group.spacing = 5;
  AddChild(group, {50, 30});
  AddChild(group, {60, 20}, {0.2f, 0.7f}); // the child's pivot does not matter
  AddChild(group, {70, 10});
  // Centred case: the children and two gaps take 190 of the 370 inside the padding, so the row
  // starts at 10 + 180 / 2 = 100. Vertically the inner space runs from 15 to 95, with its middle
  // at 55, and the 30-high child starts at 40.
  const AlignmentCase cases[] = {
      {TextAnchor::UpperLeft, {{10, 65, 50, 30}, {65, 75, 60, 20}, {130, 85, 70, 10}}},
      {TextAnchor::MiddleCenter, {{100, 40, 50, 30}, {155, 45, 60, 20}, {220, 50, 70, 10}}},
      {TextAnchor::LowerRight, {{190, 15, 50, 30}, {245, 15, 60, 20}, {310, 15, 70, 10}}},
  };
  for (const AlignmentCase& c : cases)
  {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    group.childAlignment = c.alignment;
    group.ArrangeNow();
    for (size_t i = 0; i < 3; ++i)
      ExpectNearLayoutRect(children[i]->ScreenRect(), c.expected[i]);
  }
}

TEST_F(LayoutGroupTest, VerticalStacksFromTheTop)
{
  auto& group = MakeGroup<VerticalLayoutGroup>({100, 400});
  group.spacing = 10;
  group.childAlignment = TextAnchor::UpperCenter;
  AddChild(group, {40, 50});
  AddChild(group, {20, 60});
  group.ArrangeNow();
  // The first child's bottom is at 400 - 50 = 350 and the second's at 350 - 10 - 60 = 280. Each is
  // centred on its own width: (100 - 40) / 2 = 30 and (100 - 20) / 2 = 40.
  ExpectNearLayoutRect(children[0]->ScreenRect(), {30, 350, 40, 50});
  ExpectNearLayoutRect(children[1]->ScreenRect(), {40, 280, 20, 60});
}

TEST_F(LayoutGroupTest, ControlledSizesShareTheSpaceAndExpansionSpreadsSlots)
{
  auto& controlled = MakeGroup<HorizontalLayoutGroup>({400, 100});
  controlled.spacing = 10;
  controlled.childControlWidth = true;
  controlled.childControlHeight = true;
  for (int i = 0; i < 3; ++i)
    AddChild(controlled, {50, 30});
  controlled.ArrangeNow();
  // Two gaps of 10 leave 380 for three equal children. Their own size of 50 x 30 no longer counts,
  // and the height becomes the group's.
  const float w = 380.0f / 3.0f;
  ExpectNearLayoutRect(children[0]->ScreenRect(), {0, 0, w, 100});
  ExpectNearLayoutRect(children[1]->ScreenRect(), {w + 10, 0, w, 100});
  ExpectNearLayoutRect(children[2]->ScreenRect(), {2 * w + 20, 0, w, 100});

  children.clear();
  auto& expanded = MakeGroup<HorizontalLayoutGroup>({400, 100});
  // Expansion without size control widens the slots, not the children. Each slot is 200 wide, and
  // a child of 50 centred in it starts at 75, or at 200 + 75 = 275 in the second.
  expanded.childForceExpand = true;
  expanded.childAlignment = TextAnchor::UpperCenter;
  AddChild(expanded, {50, 50});
  AddChild(expanded, {50, 50});
  expanded.ArrangeNow();
  ExpectNearLayoutRect(children[0]->ScreenRect(), {75, 50, 50, 50});
  ExpectNearLayoutRect(children[1]->ScreenRect(), {275, 50, 50, 50});
}

TEST_F(LayoutGroupTest, GridFillsRowsFromItsStartCorner)
{
  auto& grid = MakeGroup<GridLayoutGroup>({300, 300});
  grid.cellSize = {100, 50};
  grid.spacing = {10, 10};
  grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  // Five cells in two columns make three rows. Row bottoms are at 250, 190 and 130, since each row
  // takes 50 plus a gap of 10.
  grid.constraintCount = 2;
  for (int i = 0; i < 5; ++i)
    AddChild(grid, {20, 20});
  grid.ArrangeNow();
  ExpectNearLayoutRect(children[0]->ScreenRect(), {0, 250, 100, 50}); // cells are sized to cellSize
  ExpectNearLayoutRect(children[1]->ScreenRect(), {110, 250, 100, 50});
  ExpectNearLayoutRect(children[2]->ScreenRect(), {0, 190, 100, 50});
  ExpectNearLayoutRect(children[4]->ScreenRect(), {0, 130, 100, 50});

  // The corner changes the filling order, not the place of the block. The cells still cover 210 x
  // 170 at the group's upper left, so the first cell takes the lower right of that block, at (110,
  // 130).
  grid.startCorner = GridLayoutGroup::Corner::LowerRight;
  grid.ArrangeNow();
  ExpectNearLayoutRect(children[0]->ScreenRect(), {110, 130, 100, 50});
  ExpectNearLayoutRect(children[1]->ScreenRect(), {0, 130, 100, 50});

  grid.startCorner = GridLayoutGroup::Corner::UpperLeft;
  grid.startAxis = GridLayoutGroup::StartAxis::Vertical;
  grid.constraint = GridLayoutGroup::Constraint::Flexible; // 5 rows of 50 with 10 between fit
  // The sixth child no longer fits below the fifth: five rows take 5 * 50 + 4 * 10 = 290 of 300.
  // It opens a second column at x = 110.
  AddChild(grid, {20, 20});
  grid.ArrangeNow();
  ExpectNearLayoutRect(children[3]->ScreenRect(), {0, 70, 100, 50});
  ExpectNearLayoutRect(children[4]->ScreenRect(), {0, 10, 100, 50});
  ExpectNearLayoutRect(children[5]->ScreenRect(), {110, 250, 100, 50});
}

TEST_F(LayoutGroupTest, InactiveChildrenTakeNoPlace)
{
  auto& group = MakeGroup<HorizontalLayoutGroup>({400, 100});
  AddChild(group, {50, 50});
  AddChild(group, {50, 50});
  AddChild(group, {50, 50});
  children[1]->object().SetActive(false);
  group.ArrangeNow();
  // The third child moves up into the second place, at x = 50 instead of 100.
  ExpectNearLayoutRect(children[2]->ScreenRect(), {50, 50, 50, 50});
}

TEST_F(LayoutGroupTest, FramesRearrangeOnlyWhenAnInputChanged)
{
  auto& group = MakeGroup<HorizontalLayoutGroup>({400, 100});
  AddChild(group, {50, 50});
  scene.Step();
  ExpectNearLayoutRect(children[0]->ScreenRect(), {0, 50, 50, 50});

  // A tween moving a laid-out child keeps it moved while nothing the layout reads changes.
  children[0]->transform().Translate({0, -300, 0});
  scene.Step();
  ExpectNearLayoutRect(children[0]->ScreenRect(), {0, -250, 50, 50});

  // A new child is a changed input, so the next frame arranges the whole group again and also puts
  // the moved child back.
  AddChild(group, {60, 50});
  scene.Step();
  ExpectNearLayoutRect(children[0]->ScreenRect(), {0, 50, 50, 50});
  ExpectNearLayoutRect(children[1]->ScreenRect(), {50, 50, 60, 50});

  // A child's size is an input as well: the second child shifts from 50 to 80.
  children[0]->SetSizeDelta({80, 50});
  scene.Step();
  ExpectNearLayoutRect(children[1]->ScreenRect(), {80, 50, 60, 50});
}

TEST_F(LayoutGroupTest, PaddingAndSpacingCanCentreCellsInEqualParts)
{
  // n cells of width w spread over a bar of width W: gap (W - n w) / n, half a gap at each end.
  const float barWidth = 600;
  const float cellWidth = 50;
  const int n = 4;
  auto& group = MakeGroup<HorizontalLayoutGroup>({barWidth, 50});
  const float gap = (barWidth - cellWidth * n) / n;
  // Padding holds whole numbers, so half the gap is rounded. Here the gap is (600 - 200) / 4 = 100
  // and half of it is exactly 50, so no error enters the comparison.
  group.padding.left = group.padding.right = static_cast<int>(std::lround(gap * 0.5f));
  group.spacing = gap;
  for (int i = 0; i < n; ++i)
    AddChild(group, {cellWidth, 50});
  group.ArrangeNow();
  // The centres fall in the middle of four equal parts of 150: 75, 225, 375 and 525. First to last
  // is (50 + 100) * 3 = 450.
  for (int i = 0; i < n; ++i)
    EXPECT_NEAR(children[static_cast<size_t>(i)]->ScreenRect().center().x,
                barWidth / n * (static_cast<float>(i) + 0.5f), 1e-3f);
  // The distance between the first and the last cell is (w + spacing) x (n - 1).
  EXPECT_NEAR(children.back()->ScreenRect().center().x - children.front()->ScreenRect().center().x,
              (cellWidth + group.spacing) * (n - 1), 1e-3f);
}
