/*
 * Pins down the conventions of the math library by applying rotations to the axis constants and
 * comparing the resulting vectors within a tolerance. Angles are in degrees. Degenerate input is
 * covered as well: parallel or opposite directions, an empty range and factors outside 0 to 1.
 */
#include "engine/math/Math.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::math;

namespace
{
void ExpectVec(const Vec3& actual, const Vec3& expected, float eps = 1e-4f)
{
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}
} // namespace

TEST(MathTest, EulerAxesFollowLeftHandedConvention)
{
  ExpectVec(Euler(90, 0, 0) * kForward, kDown);  // pitch tips forward down
  ExpectVec(Euler(0, 90, 0) * kForward, kRight); // yaw turns forward right
  ExpectVec(Euler(0, 0, 90) * kRight, kUp);      // roll lifts right up
}

TEST(MathTest, EulerAppliesZThenXThenY)
{
  // z 90 takes right to up; x 90 then takes up to forward; y 90 takes forward to right.
  ExpectVec(Euler(90, 90, 90) * kRight, kRight);
  const Vec3 angles(30, 40, 50);
  // Pitch 30 is well away from 90, where yaw and roll could no longer be told apart, so all three
  // angles must come back.
  ExpectVec(EulerAngles(Euler(angles)), angles, 1e-2f);
  ExpectVec(EulerAngles(Euler(-10, 0, 0)), Vec3(350, 0, 0), 1e-2f);
}

TEST(MathTest, LookRotationAndFromTo)
{
  const Quat q = LookRotation(kRight, kUp);
  ExpectVec(q * kForward, kRight);
  ExpectVec(q * kUp, kUp);
  ExpectVec(q * kRight, kBack);
  ExpectVec(LookRotation(kUp, kUp) * kForward, kUp); // degenerate up still faces forward
  ExpectVec(FromToRotation(kForward, kUp) * kForward, kUp);
  // Opposite directions have no unique rotation axis, so only the direction reached is checked.
  ExpectVec(FromToRotation(kForward, kBack) * kForward, kBack);
}

TEST(MathTest, SignedAngleAndLerp)
{
  EXPECT_NEAR(SignedAngle(kForward, kRight, kUp), 90.0f, 1e-4f);
  EXPECT_NEAR(SignedAngle(kRight, kForward, kUp), -90.0f, 1e-4f);
  EXPECT_NEAR(SignedAngle(Vec2(1, 0), Vec2(0, 1)), 90.0f, 1e-4f);
  EXPECT_FLOAT_EQ(Lerp(0.0f, 10.0f, 1.5f), 10.0f);
  EXPECT_FLOAT_EQ(Lerp(0.0f, 10.0f, -1.0f), 0.0f);
  EXPECT_FLOAT_EQ(LerpUnclamped(0.0f, 10.0f, 1.5f), 15.0f);
  // Both ends are equal, so the range to divide by is zero; the answer has to be 0.
  EXPECT_FLOAT_EQ(InverseLerp(2.0f, 2.0f, 5.0f), 0.0f);
}

TEST(MathTest, SlerpTakesShorterArcAndClamps)
{
  const Quat a = Euler(0, 0, 0);
  const Quat b = Euler(0, 90, 0);
  ExpectVec(Slerp(a, b, 0.5f) * kForward, Normalized(Vec3(1, 0, 1)));
  // b and -b are the same rotation, but blending towards -b without flipping its sign would take
  // the long way round.
  ExpectVec(Slerp(a, -b, 0.5f) * kForward, Normalized(Vec3(1, 0, 1)));
  ExpectVec(Slerp(a, b, 2.0f) * kForward, kRight);
  EXPECT_NEAR(Angle(a, b), 90.0f, 1e-3f);
}
