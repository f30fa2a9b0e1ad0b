/*
 * Checks how an element's rectangle is worked out from its parent's rectangle, its anchors, pivot,
 * size delta and anchored position, and how canvas pixels become screen pixels. Tests build
 * elements with AddElement on a fresh canvas and compare the results as numbers, with y growing
 * upwards from the bottom left. Later tests go the other way: they move the Transform, the pivot
 * or single edges and read the layout values back. UISystem holds the screen size that the canvas
 * is laid out for, and it is kept in step with the scene's Screen in both directions.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using namespace engine::ui;

namespace
{
// The tolerance of a thousandth of a pixel absorbs float rounding from anchor fractions and matrix
// products.
void ExpectNearTransformRect(const Rect& actual, const Rect& expected, float eps = 1e-3f)
{
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.width, expected.width, eps);
  EXPECT_NEAR(actual.height, expected.height, eps);
}

void ExpectNearTransformVec(const Vec2& actual, const Vec2& expected, float eps = 1e-3f)
{
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
}

// Creates an element and sets all five layout inputs, so a test does not depend on the defaults of
// a new element. The object belongs to the scene, and the returned reference is good only while
// that object lives.
RectTransform& AddElement(Object& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 size,
                          Vec2 position)
{
  auto& rect = *CreateUIObject(parent, "element").GetComponent<RectTransform>();
  rect.SetAnchors(anchorMin, anchorMax);
  rect.SetPivot(pivot);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return rect;
}

class RectTransformTest : public ::testing::Test
{
protected:
  Scene scene;
  // The initialiser uses scene, so this member has to stay declared after it.
  Canvas& canvas = CreateCanvas(scene, "Canvas");
};

struct RectCase
{
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  Rect expected; // canvas pixels on the default 720 x 1280 screen
};
} // namespace

TEST_F(RectTransformTest, CanvasCoversTheDefaultScreen)
{
  EXPECT_EQ(scene.System<UISystem>().screenSize(), Vec2(720, 1280));
  ExpectNearTransformRect(canvas.rectTransform().ScreenRect(), {0, 0, 720, 1280});
  ExpectNearTransformVec(canvas.size(), {720, 1280});
}

TEST_F(RectTransformTest, RectFollowsAnchorsPivotAndSize)
{
  // Size is the span between the anchors plus the size delta, and the pivot lies at the anchored
  // position measured from the anchors. For "left column" the width is 0 + 80 and the height 1280
  // - 200 = 1080; the pivot is at (0 + 15, 640), so the bottom edge is 640 - 0.5 x 1080 = 100.
  // Where the anchors coincide the span is zero and the size delta is the size itself.
  const RectCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {310, 615, 100, 50}},
      {"centred moved",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {100, 50},
       {-30, 40},
       {280, 655, 100, 50}},
      {"bottom left", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {10, 20, 100, 50}},
      {"top right", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20}, {610, 1210, 100, 50}},
      {"top right, centred pivot",
       {1, 1},
       {1, 1},
       {0.5f, 0.5f},
       {100, 50},
       {0, 0},
       {670, 1255, 100, 50}},
      {"stretched with insets",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {-20, -40},
       {0, 0},
       {10, 20, 700, 1240}},
      {"stretched and moved", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {5, -5}, {5, -5, 720, 1280}},
      {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 100}, {0, 0}, {0, 1180, 720, 100}},
      {"left column", {0, 0}, {0, 1}, {0, 0.5f}, {80, -200}, {15, 0}, {15, 100, 80, 1080}},
      {"pivot top left at centre",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 1},
       {100, 100},
       {0, 0},
       {360, 540, 100, 100}},
      {"half of parent",
       {0.25f, 0.25f},
       {0.75f, 0.75f},
       {0.5f, 0.5f},
       {0, 0},
       {0, 0},
       {180, 320, 360, 640}},
  };
  for (const RectCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Elements from earlier rows stay on the canvas; siblings have no influence on each other's
    // rectangles.
    RectTransform& rect = AddElement(canvas.object(), c.anchorMin, c.anchorMax, c.pivot,
                                     c.sizeDelta, c.anchoredPosition);
    // No reference resolution is set, so one canvas pixel is one screen pixel and both rectangles
    // must agree.
    ExpectNearTransformRect(rect.CanvasRect(), c.expected);
    ExpectNearTransformRect(rect.ScreenRect(), c.expected);
    ExpectNearTransformVec(rect.anchoredPosition(), c.anchoredPosition);
    ExpectNearTransformVec(rect.size(), c.expected.size());
  }
}

TEST_F(RectTransformTest, NestedRectsAnchorToTheirParent)
{
  RectTransform& panel =
      AddElement(canvas.object(), {0, 0}, {0, 0}, {0, 0}, {200, 100}, {100, 100});
  // The panel covers x 100 to 300 and y 100 to 200. Anchored along its right edge, the inner
  // element is 50 wide and 100 - 20 = 80 high, with its pivot at (290, 150), which puts its corner
  // at (240, 110).
  RectTransform& inner = AddElement(panel.object(), {1, 0}, {1, 1}, {1, 0.5f}, {50, -20}, {-10, 0});
  ExpectNearTransformRect(inner.ScreenRect(), {240, 110, 50, 80});
  // Local rect is relative to the pivot.
  ExpectNearTransformRect(inner.rect(), {-50, -40, 50, 80});
}

TEST_F(RectTransformTest, ReferenceResolutionScalesTheCanvas)
{
  // Both axes are twice the reference, so the factor is 2 whatever the weighting, and the canvas
  // keeps its 720 x 1280 layout size.
  scene.System<UISystem>().SetScreenSize({1440, 2560});
  canvas.SetReferenceResolution({720, 1280});
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 2.0f);
  ExpectNearTransformVec(canvas.size(), {720, 1280});
  RectTransform& rect = AddElement(canvas.object(), {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20});
  ExpectNearTransformRect(rect.CanvasRect(), {10, 20, 100, 50});
  ExpectNearTransformRect(rect.ScreenRect(), {20, 40, 200, 100});

  // Width and height weighed on a logarithmic scale.
  scene.System<UISystem>().SetScreenSize({1080, 1280});
  canvas.SetReferenceResolution({720, 1280}, 0.5f);
  // The width ratio is 1080 / 720 = 1.5 and the height ratio is 1. Weighed equally on a
  // logarithmic scale they give the square root of 1.5 x 1, about 1.225, and not the plain mean of
  // 1.25.
  EXPECT_NEAR(canvas.scaleFactor(), std::sqrt(1.5f), 1e-5f);
  // A zero reference would mean dividing by zero; it turns scaling off instead.
  canvas.SetReferenceResolution({0, 0});
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1.0f);
}

TEST_F(RectTransformTest, ChildrenFollowTheirAnchorsWhenTheScreenChanges)
{
  RectTransform& corner =
      AddElement(canvas.object(), {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20});
  RectTransform& strip = AddElement(canvas.object(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 80}, {0, 0});
  RectTransform& inStrip =
      AddElement(strip.object(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {40, 40}, {-5, 0});
  // The elements are not touched after this call, so the new rectangles must come from the anchors
  // alone.
  scene.System<UISystem>().SetScreenSize({1080, 1920});
  ExpectNearTransformRect(corner.ScreenRect(), {1080 - 110, 1920 - 70, 100, 50});
  ExpectNearTransformVec(corner.anchoredPosition(), {-10, -20});
  ExpectNearTransformRect(strip.ScreenRect(), {0, 0, 1080, 80});
  // The anchor is the middle of the strip's right edge, (1080, 40). With the offset of -5 the
  // pivot lands at (1075, 40), and the 40 x 40 box starts at (1035, 20).
  ExpectNearTransformRect(inStrip.ScreenRect(), {1080 - 45, 20, 40, 40});
}

TEST_F(RectTransformTest, BadScreenSizeIsRefused)
{
  LogCapture log;
  scene.System<UISystem>().SetScreenSize({0, 1280});
  scene.System<UISystem>().SetScreenSize({NAN, 10});
  // A height of 0.4 is positive but rounds to zero whole pixels, so it is refused like the zero
  // width.
  scene.System<UISystem>().SetScreenSize({1080, 0.4f});
  EXPECT_EQ(scene.System<UISystem>().screenSize(), Vec2(720, 1280));
  // Each refusal logs one message, and the size from before the first call stays in force.
  EXPECT_EQ(log.Count("UI screen size"), 3u);
}

TEST_F(RectTransformTest, TheUISeesTheScenesScreenAndACameraSeesTheUIs)
{
  // A window resized through the screen lays the UI out for the new size.
  scene.System<Screen>().SetResolution(1080, 1920);
  // The step lets the new screen size reach the UI before the canvas is read. The opposite
  // direction below needs no step.
  scene.Step();
  ExpectNearTransformVec(canvas.size(), {1080, 1920});
  // And a size given to the UI is the screen the cameras project onto, in whole pixels.
  scene.System<UISystem>().SetScreenSize({800.4f, 599.6f});
  EXPECT_EQ(scene.System<Screen>().width(), 800);
  EXPECT_EQ(scene.System<Screen>().height(), 600);
  ExpectNearTransformVec(canvas.size(), {800, 600});
}

TEST_F(RectTransformTest, TransformMovesReadBackAsAnchoredPosition)
{
  RectTransform& rect = AddElement(canvas.object(), {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20});
  // Tweens move the Transform; the rectangle follows and the anchored position reads it back.
  rect.transform().SetLocalPosition(rect.transform().localPosition() + Vec3(5, -300, 0));
  // The parent's scale is 1, so the move adds directly: 10 + 5 = 15 and 20 - 300 = -280. Leaving
  // the screen does not clamp the position.
  ExpectNearTransformVec(rect.anchoredPosition(), {15, -280});
  ExpectNearTransformRect(rect.ScreenRect(), {15, -280, 100, 50});
  rect.transform().SetPosition({360, 640, 0}); // the pivot at the screen centre
  ExpectNearTransformRect(rect.ScreenRect(), {360, 640, 100, 50});
}

TEST_F(RectTransformTest, PivotChangeKeepsAnchoredPositionAndCompensationKeepsPlace)
{
  RectTransform& rect =
      AddElement(canvas.object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {0, 0});
  const Rect before = rect.ScreenRect();
  // The pivot moves with the anchored position kept: the rectangle shifts.
  rect.SetPivot({0.5f, 0.5f});
  ExpectNearTransformVec(rect.anchoredPosition(), {0, 0});
  // The pivot stays on the canvas centre (360, 640) but is now the middle of the rectangle, so the
  // corner moves from (360, 640) to (260, 590).
  ExpectNearTransformRect(rect.ScreenRect(), {before.x - 100, before.y - 50, 200, 100});
  // Moving the local position back by size x pivot change keeps it where it was.
  RectTransform& other =
      AddElement(canvas.object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {0, 0});
  // The difference has to be taken before SetPivot overwrites the old pivot. It is (-0.5, -0.5),
  // and times the size that is (-100, -50); subtracting it moves the element by +100 and +50.
  const Vec2 d = other.pivot() - Vec2(0.5f, 0.5f);
  other.SetPivot({0.5f, 0.5f});
  other.transform().SetLocalPosition(other.transform().localPosition() -
                                     Vec3(other.size() * d, 0.0f));
  ExpectNearTransformRect(other.ScreenRect(), before);
}

TEST_F(RectTransformTest, OffsetsMoveOneEdge)
{
  RectTransform& rect = AddElement(canvas.object(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  rect.SetOffsetMin({10, 20});
  rect.SetOffsetMax({-30, -40});
  // Each offset is measured from its own anchor, so the width is 720 - 10 - 30 = 680 and the
  // height 1280 - 20 - 40 = 1220.
  ExpectNearTransformRect(rect.ScreenRect(), {10, 20, 680, 1220});
  ExpectNearTransformVec(rect.offsetMin(), {10, 20});
  ExpectNearTransformVec(rect.offsetMax(), {-30, -40});
  // The anchors still span the full 720 pixels, so a width of 100 needs a negative size delta, not
  // one of 100.
  rect.SetSizeWithCurrentAnchors(Axis::Horizontal, 100);
  EXPECT_FLOAT_EQ(rect.size().x, 100);
  rect.StretchToParent();
  ExpectNearTransformRect(rect.ScreenRect(), {0, 0, 720, 1280});
}

TEST_F(RectTransformTest, ScreenPointsMapIntoScaledAndRotatedRects)
{
  RectTransform& rect =
      AddElement(canvas.object(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 40}, {200, 200});
  Vec2 local;
  // Local points count from the pivot, here the centre (200, 200), so (230, 210) becomes (30, 10).
  // The rectangle covers x 150 to 250 and y 180 to 220.
  ASSERT_TRUE(rect.ScreenPointToLocalPoint({230, 210}, local));
  ExpectNearTransformVec(local, {30, 10});
  EXPECT_TRUE(rect.ContainsScreenPoint({249, 219}));
  EXPECT_FALSE(rect.ContainsScreenPoint({251, 200}));

  rect.transform().SetLocalScale({2, 2, 1});
  EXPECT_TRUE(rect.ContainsScreenPoint({299, 200}));
  // Scaling works about the pivot: 100 x 40 becomes 200 x 80 around the same centre.
  ExpectNearTransformRect(rect.ScreenRect(), {100, 160, 200, 80});

  // The scale is reset first so that the hits below test the rotation alone.
  rect.transform().SetLocalScale({1, 1, 1});
  rect.transform().SetLocalEulerAngles({0, 0, 90}); // now 40 wide, 100 high on screen
  EXPECT_TRUE(rect.ContainsScreenPoint({200, 245}));
  EXPECT_FALSE(rect.ContainsScreenPoint({245, 200}));

  rect.transform().SetLocalScale({0, 0, 0}); // scaled to nothing: never hit
  // A zero scale has no inverse, so no local point exists and the call has to report failure.
  EXPECT_FALSE(rect.ScreenPointToLocalPoint({200, 200}, local));
}

TEST_F(RectTransformTest, ParentWithoutRectPlacesAtItsOrigin)
{
  Object& plain = scene.CreateObject("plain");
  plain.transform().SetPosition({50, 60, 0});
  RectTransform& rect = RequireRectTransform(plain.CreateChild("child"));
  rect.SetPivot({0, 0});
  rect.SetAnchoredPosition({5, 5});
  EXPECT_EQ(rect.parentRect(), nullptr);
  EXPECT_EQ(rect.canvas(), nullptr);
  // The plain parent offers no rectangle to anchor to, so the pivot lands at (50 + 5, 60 + 5). The
  // size was not set here; 100 x 100 is what a new RectTransform starts with.
  ExpectNearTransformRect(rect.ScreenRect(), {55, 65, 100, 100});
}
