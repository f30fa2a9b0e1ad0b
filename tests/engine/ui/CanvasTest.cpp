/*
 * Checks where canvases and their elements end up on the screen and in the world under the
 * different render modes. Matrix projectors stand in for cameras: one is handed to a canvas, the
 * canvas places itself, and an element of known size is measured in pixels. The same rectangle
 * must come out whichever camera looks at a screen-space canvas. Other tests cover refused
 * settings and which of two nested canvases counts as the root.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenProjector.h"
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>
#include <memory>

using namespace engine;
using namespace engine::ui;

namespace
{
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f)
{
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

void ExpectRect(const Rect& actual, const Rect& expected, float eps = 1e-2f)
{
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.width, expected.width, eps);
  EXPECT_NEAR(actual.height, expected.height, eps);
}

// Expected values in the tests follow from this size; the screen centre, for instance, is (360,
// 640).
const Vec2 kScreen{720, 1280};

std::shared_ptr<MatrixScreenProjector> PerspectiveCamera(const Vec3& position, const Quat& rotation)
{
  return std::make_shared<MatrixScreenProjector>(
      MatrixScreenProjector::ViewMatrix(position, rotation),
      MatrixScreenProjector::Perspective(60.0f, kScreen.x / kScreen.y, 0.3f, 1000.0f), kScreen);
}

std::shared_ptr<MatrixScreenProjector> OrthographicCamera(const Vec3& position)
{
  // 6.4 is half the height of the view, so the whole screen covers 12.8 world units from bottom to
  // top.
  return std::make_shared<MatrixScreenProjector>(
      MatrixScreenProjector::ViewMatrix(position, math::Identity()),
      MatrixScreenProjector::Orthographic(6.4f, kScreen.x / kScreen.y, 0.3f, 1000.0f), kScreen);
}

// With anchors and pivot all in the bottom-left corner, position and size read directly as a
// screen rectangle: {10, 20, 100, 50} while a canvas unit is one pixel.
RectTransform& BottomLeftElement(Canvas& canvas)
{
  auto& rect = *CreateUIObject(canvas.object(), "element").GetComponent<RectTransform>();
  rect.SetAnchors({0, 0}, {0, 0});
  rect.SetPivot({0, 0});
  rect.SetSizeDelta({100, 50});
  rect.SetAnchoredPosition({10, 20});
  return rect;
}
} // namespace

TEST(ScreenProjectorTest, ScreenAndWorldPointsRoundTrip)
{
  // Moved and turned on two axes, so that swapped axes or a missing translation could not cancel
  // out. The z of a screen point is its depth in front of the camera.
  const auto camera = PerspectiveCamera({1, 2, -10}, math::Euler(10, 20, 0));
  for (const Vec3 screen : {Vec3(360, 640, 1), Vec3(0, 0, 5), Vec3(700, 30, 42.5f)})
  {
    const Vec3 world = camera->ScreenToWorldPoint(screen);
    ExpectNear(camera->WorldToScreenPoint(world), screen);
  }
  // The screen centre at depth d lies d units straight ahead.
  const auto straight = PerspectiveCamera({0, 0, -10}, math::Identity());
  ExpectNear(straight->ScreenToWorldPoint({360, 640, 4}), {0, 0, -6});
  // Up and right on the screen are up and right in the world.
  EXPECT_GT(straight->ScreenToWorldPoint({700, 640, 4}).x, 0.0f);
  EXPECT_GT(straight->ScreenToWorldPoint({360, 1200, 4}).y, 0.0f);
}

TEST(CanvasTest, CameraCanvasFillsTheViewAtItsPlaneDistance)
{
  Scene scene;
  Canvas& canvas = CreateCanvas(scene, "Canvas", CanvasRenderMode::ScreenSpaceCamera);
  // The camera looks along +z from -10, so a distance of 5 puts the canvas at z = -5.
  canvas.SetPlaneDistance(5.0f);
  canvas.SetUICamera(OrthographicCamera({0, 0, -10}));
  // 12.8 world units over 1280 pixels.
  ExpectNear(canvas.transform().position(), {0, 0, -5});
  ExpectNear(canvas.transform().lossyScale(), Vec3(0.01f));
  // 460 is 100 pixels right of the centre, and at 0.01 units a pixel that is 1 unit.
  ExpectNear(canvas.ScreenToWorldPoint({460, 640}), {1, 0, -5});

  RectTransform& rect = BottomLeftElement(canvas);
  ExpectRect(rect.ScreenRect(), {10, 20, 100, 50});
  ExpectRect(rect.CanvasRect(), {10, 20, 100, 50});
  EXPECT_TRUE(rect.ContainsScreenPoint({15, 25}));
  EXPECT_FALSE(rect.ContainsScreenPoint({9, 25}));

  // A perspective camera turned away from the axes: same screen rectangle, through the camera.
  canvas.SetUICamera(PerspectiveCamera({3, 1, -4}, math::Euler(0, 30, 0)));
  ExpectRect(rect.ScreenRect(), {10, 20, 100, 50});
  Vec2 local;
  // Local points count from the pivot, here the element's bottom-left corner: (60 - 10, 45 - 20) =
  // (50, 25). The assertion stops the test if no point was produced.
  ASSERT_TRUE(rect.ScreenPointToLocalPoint({60, 45}, local));
  EXPECT_NEAR(local.x, 50, 1e-2f);
  EXPECT_NEAR(local.y, 25, 1e-2f);
  const Vec3 w = canvas.ScreenToWorldPoint({60, 45});
  const Vec2 back = canvas.WorldToScreenPoint(w);
  EXPECT_NEAR(back.x, 60, 1e-2f);
  EXPECT_NEAR(back.y, 45, 1e-2f);
}

TEST(CanvasTest, CameraCanvasWithoutCameraIsAnOverlay)
{
  Scene scene;
  Canvas& canvas = CreateCanvas(scene, "Canvas", CanvasRenderMode::ScreenSpaceCamera);
  // As an overlay, the canvas uses pixels as world units, so its centre lies at half the screen
  // size.
  ExpectNear(canvas.transform().position(), {360, 640, 0});
  ExpectRect(BottomLeftElement(canvas).ScreenRect(), {10, 20, 100, 50});
}

TEST(CanvasTest, WorldSpaceCanvasKeepsItsOwnPlacement)
{
  Scene scene;
  Canvas& canvas = CreateCanvas(scene, "Sign", CanvasRenderMode::WorldSpace);
  canvas.rectTransform().SetSizeDelta({200, 100});
  canvas.transform().SetPosition({0, 0, 10});
  canvas.transform().SetLocalScale(Vec3(0.01f));
  canvas.SetUICamera(PerspectiveCamera({0, 0, 0}, math::Identity()));
  // A full frame gives the UI its chance to place the canvas, which must leave this mode's
  // position and size alone.
  scene.StepFrames(1);
  ExpectNear(canvas.transform().position(), {0, 0, 10});
  EXPECT_EQ(canvas.size(), Vec2(200, 100));
  // The sign's centre is straight ahead of the camera: the screen centre.
  const Rect r = canvas.rectTransform().ScreenRect();
  EXPECT_NEAR(r.center().x, 360, 1e-2f);
  EXPECT_NEAR(r.center().y, 640, 1e-2f);
}

TEST(CanvasTest, BadSettingsAreRefusedWithAMessage)
{
  Scene scene;
  Canvas& canvas = CreateCanvas(scene, "Canvas");
  // Started after the canvas exists, so it holds messages from the three setters below. Each
  // refused value leaves the default in place.
  LogCapture log;
  canvas.SetScaleFactor(0.0f);
  canvas.SetPlaneDistance(-1.0f);
  canvas.SetReferenceResolution({-720, 1280});
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1.0f);
  EXPECT_FLOAT_EQ(canvas.planeDistance(), 100.0f);
  EXPECT_EQ(canvas.referenceResolution(), Vec2(0.0f));
  EXPECT_TRUE(log.Contains("scale factor"));
  EXPECT_TRUE(log.Contains("plane distance"));
  EXPECT_TRUE(log.Contains("reference resolution"));
}

TEST(CanvasTest, OnlyOutermostCanvasIsARoot)
{
  Scene scene;
  Canvas& canvas = CreateCanvas(scene, "Canvas");
  Object& nestedObject = CreateUIObject(canvas.object(), "Nested");
  Canvas& nested = nestedObject.AddComponent<Canvas>();
  // The components must be awake before the roots are asked for; this wakes them without running a
  // frame.
  scene.AwakePending();
  EXPECT_TRUE(canvas.IsRootCanvas());
  EXPECT_FALSE(nested.IsRootCanvas());
  // Even the element that carries the nested canvas resolves to the outer one.
  EXPECT_EQ(nestedObject.GetComponent<RectTransform>()->canvas(), &canvas);
  EXPECT_EQ(scene.System<UISystem>().RootCanvases(), std::vector<Canvas*>{&canvas});
}
