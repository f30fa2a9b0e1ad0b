/*
 * Checks the arithmetic that fits a 720 by 1280 phone screen into a window: one scale for both
 * axes, the smaller of the two ratios, with the leftover split evenly into bars. A Viewport is
 * built from the window and screen sizes and maps points both ways, flipping y, while
 * InitialWindowSize derives the first window size from the desktop's.
 */
#include "app/frontend/Viewport.h"

#include <gtest/gtest.h>

namespace
{
using app::Viewport;
using engine::Vec2;

constexpr Vec2 kPhoneSize{720.0f, 1280.0f};

void ExpectNear(Vec2 actual, Vec2 expected, const std::string& what)
{
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST(ViewportTest, FitsThePhoneScreenIntoAnyWindowKeepingItsShape)
{
  struct Case
  {
    const char* name;
    Vec2 window;
    Vec2 origin;
    Vec2 size;
  };
  // Landscape desktop: the ratios are 1920/720 and 1080/1280; the smaller, 0.84375, gives a width
  // of 607.5, and (1920 - 607.5) / 2 puts the left edge at 656.25. The collapsed window is taken
  // as 1 by 1, so the scale is 1/1280 and the width 0.5625.
  const Case cases[] = {
      {"same size", {720.0f, 1280.0f}, {0.0f, 0.0f}, {720.0f, 1280.0f}},
      {"half size", {360.0f, 640.0f}, {0.0f, 0.0f}, {360.0f, 640.0f}},
      {"wider: bars left and right", {1000.0f, 1280.0f}, {140.0f, 0.0f}, {720.0f, 1280.0f}},
      {"taller: bars above and below", {720.0f, 1480.0f}, {0.0f, 100.0f}, {720.0f, 1280.0f}},
      {"landscape desktop", {1920.0f, 1080.0f}, {656.25f, 0.0f}, {607.5f, 1080.0f}},
      {"collapsed window counts as one pixel", {0.0f, -5.0f}, {0.21875f, 0.0f}, {0.5625f, 1.0f}},
  };
  for (const Case& c : cases)
  {
    const Viewport v(c.window, kPhoneSize);
    ExpectNear(v.origin(), c.origin, c.name);
    ExpectNear(v.size(), c.size, c.name);
  }
}

TEST(ViewportTest, MapsWindowPointsToScreenPixelsWithYUp)
{
  const Viewport v({1000.0f, 640.0f}, kPhoneSize); // scale 0.5, game area from x = 320 to 680
  EXPECT_FLOAT_EQ(v.scale(), 0.5f);
  ExpectNear(v.WindowToScreen({320.0f, 0.0f}), {0.0f, 1280.0f}, "top left");
  ExpectNear(v.WindowToScreen({320.0f, 640.0f}), {0.0f, 0.0f}, "bottom left");
  ExpectNear(v.WindowToScreen({500.0f, 320.0f}), {360.0f, 640.0f}, "centre");
  ExpectNear(v.ScreenToWindow({360.0f, 640.0f}), {500.0f, 320.0f}, "centre back");
  ExpectNear(v.WindowToScreen(v.ScreenToWindow({100.0f, 900.0f})), {100.0f, 900.0f}, "round trip");

  EXPECT_TRUE(v.Contains({320.0f, 0.0f}));
  EXPECT_TRUE(v.Contains({679.0f, 639.0f}));
  EXPECT_FALSE(v.Contains({319.0f, 100.0f})) << "the bar on the left";
  // The far edges are outside: 320 + 720 * 0.5 is 680, so 679 is the last whole pixel within.
  EXPECT_FALSE(v.Contains({680.0f, 100.0f})) << "the bar on the right";
  EXPECT_FALSE(v.Contains({500.0f, 640.0f})) << "below the window";

  ExpectNear(v.WindowToScreen({0.0f, 320.0f}), {-640.0f, 640.0f}, "bars map off the screen");
  ExpectNear(v.WindowToScreenClamped({0.0f, 320.0f}), {0.0f, 640.0f}, "held at the left edge");
  ExpectNear(v.WindowToScreenClamped({900.0f, -50.0f}), {720.0f, 1280.0f},
             "held at the top right corner");
}

TEST(ViewportTest, FirstWindowSizeShrinksToTheDesktopButNeverGrows)
{
  struct Case
  {
    const char* name;
    Vec2 desktop;
    Vec2 expected;
  };
  // 1050/1280 of 720 is 590.625, and the expected 590 shows rounding down to whole pixels. The
  // tiny desktop would round to a width of 0 and is held at 1.
  const Case cases[] = {
      {"room enough", {2560.0f, 1440.0f}, {720.0f, 1280.0f}},
      {"full HD: height limits", {1920.0f, 1050.0f}, {590.0f, 1050.0f}},
      {"narrow: width limits", {360.0f, 2000.0f}, {360.0f, 640.0f}},
      {"unknown desktop", {0.0f, 0.0f}, {720.0f, 1280.0f}},
      {"tiny desktop", {1.0f, 1.0f}, {1.0f, 1.0f}},
  };
  for (const Case& c : cases)
    ExpectNear(app::InitialWindowSize(kPhoneSize, c.desktop), c.expected, c.name);
}

} // namespace
