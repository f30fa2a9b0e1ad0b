#include "engine/ui/Image.h"

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace engine;
using namespace engine::ui;

namespace
{
class ImageTest : public ::testing::Test
{
protected:
  Scene scene;
  Canvas& canvas = CreateCanvas(scene, "Canvas");
  Image& image = CreateUIObject(canvas.object(), "image").AddComponent<Image>();
};

void ExpectShape(const std::vector<Vec2>& actual, const std::vector<Vec2>& expected)
{
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3f);
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3f);
  }
}
} // namespace

TEST_F(ImageTest, FillAmountIsClampedToZeroOne)
{
  const struct
  {
    float set;
    float read;
  } cases[] = {{0.0f, 0.0f},  {0.25f, 0.25f},   {1.0f, 1.0f},      {1.5f, 1.0f},
               {-0.1f, 0.0f}, {INFINITY, 1.0f}, {-INFINITY, 0.0f}, {NAN, 0.0f}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.set);
    image.SetFillAmount(c.set);
    EXPECT_EQ(image.fillAmount(), c.read);
  }
}

TEST_F(ImageTest, VisibleShapeFollowsTheFill)
{
  // The rectangle is 100 x 100 around its centred pivot.
  ExpectShape(image.VisibleShape(), {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}});

  image.type = ImageType::Filled;
  image.fillMethod = FillMethod::Horizontal;
  image.SetFillAmount(0.25f);
  ExpectShape(image.VisibleShape(), {{-50, -50}, {-25, -50}, {-25, 50}, {-50, 50}});
  image.fillOrigin = 1; // from the right
  ExpectShape(image.VisibleShape(), {{25, -50}, {50, -50}, {50, 50}, {25, 50}});

  image.fillMethod = FillMethod::Vertical;
  image.fillOrigin = 0;
  image.SetFillAmount(0.5f);
  ExpectShape(image.VisibleShape(), {{-50, -50}, {50, -50}, {50, 0}, {-50, 0}});

  // A quarter from the top, clockwise: the top-right quarter, as a fan around the centre.
  image.fillMethod = FillMethod::Radial360;
  image.fillOrigin = 2;
  image.SetFillAmount(0.25f);
  ExpectShape(image.VisibleShape(), {{0, 0}, {0, 50}, {50, 50}, {50, 0}});
  image.fillClockwise = false; // the top-left quarter
  ExpectShape(image.VisibleShape(), {{0, 0}, {0, 50}, {-50, 50}, {-50, 0}});

  // Half from the bottom edge's middle, clockwise: from the left over the top to the middle.
  image.fillMethod = FillMethod::Radial180;
  image.fillOrigin = 0;
  image.fillClockwise = true;
  image.SetFillAmount(0.5f);
  ExpectShape(image.VisibleShape(), {{0, -50}, {-50, -50}, {-50, 50}, {0, 50}});

  image.SetFillAmount(0.0f);
  EXPECT_TRUE(image.VisibleShape().empty());

  // A 2:1 sprite kept at its aspect: 100 x 50, centred by the pivot.
  image.type = ImageType::Simple;
  image.sprite = {"ui/banner", {200, 100}};
  image.preserveAspect = true;
  ExpectShape(image.VisibleShape(), {{-50, -25}, {50, -25}, {50, 25}, {-50, 25}});
}

TEST_F(ImageTest, NativeSizeTakesTheSpriteSize)
{
  image.sprite = {"ui/coin", {64, 32}};
  image.SetNativeSize();
  EXPECT_EQ(image.rectTransform()->size(), Vec2(64, 32));
  image.sprite = {"ui/unknown", {0, 0}};
  image.SetNativeSize();
  EXPECT_EQ(image.rectTransform()->size(), Vec2(64, 32));
}
