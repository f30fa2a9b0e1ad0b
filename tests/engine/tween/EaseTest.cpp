/*
 * Checks the easing curves in two ways: sample points inside each curve against a table of
 * expected values, and the ends and out-of-range input for each curve in a second list. Both lists
 * are kept by hand, so a new curve is tested only once it has been added to them.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

namespace
{
struct EaseCase
{
  Ease ease;
  float t;
  float expected;
};

// Values worked out by hand from each curve's formula.
const EaseCase kCases[] = {
    {Ease::Linear, 0.3f, 0.3f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::OutQuad, 0.25f, 0.4375f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.25f, 0.03125f},
    {Ease::InSine, 0.5f, 0.2928932f},  // 1 - cos(pi/4)
    {Ease::OutSine, 0.5f, 0.7071068f}, // sin(pi/4)
    {Ease::InOutSine, 0.25f, 0.1464466f},
    {Ease::InExpo, 0.5f, 0.03125f}, // 2^-5
    {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f},
    {Ease::InBack, 0.5f, -0.0876975f}, // 2.70158 / 8 - 1.70158 / 4
    {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::InOutBack, 0.25f, -0.0996818f}, // 0.25 * (3.5949 * 0.5 - 2.5949) / 2
    {Ease::InElastic, 0.5f, -0.015625f},   // -2^-5 * sin(pi/6)
    {Ease::OutElastic, 0.5f, 1.015625f},
    {Ease::InOutElastic, 0.5f, 0.5f}, // sin(-pi/2) / 2 + 1
    {Ease::OutBounce, 0.2f, 0.3025f}, // 7.5625 * 0.04
    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::InOutBounce, 0.25f, 0.1171875f},
};

// Lists each curve once for the checks at the ends; nothing ties it to the enum, so a missing
// entry goes unnoticed.
constexpr Ease kAll[] = {
    Ease::Linear,     Ease::InQuad,       Ease::OutQuad,   Ease::InOutQuad, Ease::InCubic,
    Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart,   Ease::OutQuart,  Ease::InOutQuart,
    Ease::InSine,     Ease::OutSine,      Ease::InOutSine, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo,  Ease::InBack,       Ease::OutBack,   Ease::InOutBack, Ease::InElastic,
    Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,  Ease::OutBounce, Ease::InOutBounce,
};
} // namespace

TEST(EaseTest, CurvesMatchHandComputedValues)
{
  // For example, OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375. The tolerance leaves room for the
  // rounded sine and back values.
  for (const auto& c : kCases)
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
}

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndClampsItsInput)
{
  for (Ease e : kAll)
  {
    // The ends must be exact, which a bare formula does not give: 2^(10 * (t - 1)) for InExpo is
    // about 0.00098 at t = 0, and this check would fail.
    EXPECT_FLOAT_EQ(EaseValue(e, 0.0f), 0.0f) << EaseName(e);
    EXPECT_FLOAT_EQ(EaseValue(e, 1.0f), 1.0f) << EaseName(e);
    EXPECT_FLOAT_EQ(EaseValue(e, -2.0f), 0.0f) << EaseName(e);
    EXPECT_FLOAT_EQ(EaseValue(e, 3.0f), 1.0f) << EaseName(e);
    // Comparisons with NaN are false, so a simple clamp can let it through; it has to come out as
    // the start value.
    EXPECT_FLOAT_EQ(EaseValue(e, std::nanf("")), 0.0f) << EaseName(e);
  }
}

TEST(EaseTest, DefaultIsOutQuad)
{
  // Pins the default, since changing it alters the motion of tweens that set no ease: at a quarter
  // of the time OutQuad is at 0.4375, Linear at 0.25.
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}
