/*
 * Checks how a spline stores and evaluates its points. Positions along it are given as a percent
 * from 0 to 1 that is shared out evenly by point index, not by distance, and Project goes the
 * other way, from a place in space to a percent. The fixture starts with an empty spline, so each
 * test sets its own points.
 */
#include "platform/spline/Spline.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;
using platform::Spline;
using platform::SplinePoint;

namespace
{
// Compares each component within eps, so a failure names the axis that is off.
void ExpectVec(const Vec3& actual, const Vec3& expected, float eps = 1e-4f)
{
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

class SplineTest : public ::testing::Test
{
protected:
  Scene scene;
  Spline& spline = scene.CreateObject("sew").AddComponent<Spline>();
};
} // namespace

TEST_F(SplineTest, PointPercentsAreEvenPerSegment)
{
  // Uneven spacing: percents still go by index.
  const std::vector<SplinePoint> points{SplinePoint({0, 0, 0}), SplinePoint({1, 0, 0}),
                                        SplinePoint({5, 0, 0}), SplinePoint({6, 0, 0}),
                                        SplinePoint({6, 0, 9})};
  spline.SetPoints(points);
  ASSERT_EQ(spline.pointCount(), 5);
  for (int i = 0; i < 5; ++i)
  {
    // Five points make four segments, so point 2 is at 0.5 although it lies at x = 5 of an uneven
    // line.
    EXPECT_DOUBLE_EQ(spline.GetPointPercent(i), i / 4.0);
    ExpectVec(spline.EvaluatePosition(spline.GetPointPercent(i)), points[i].position);
  }
  EXPECT_DOUBLE_EQ(spline.GetPointPercent(9), 1.0);
  // Percents outside 0 to 1 are clamped to the first and last point.
  ExpectVec(spline.EvaluatePosition(-1.0), {0, 0, 0});
  ExpectVec(spline.EvaluatePosition(2.0), {6, 0, 9});
}

TEST_F(SplineTest, SettingAPointAtOrPastTheEndGrowsTheSpline)
{
  spline.SetPoints(std::vector<SplinePoint>(2));
  spline.SetPoint(2, SplinePoint({3, 0, 0}));
  EXPECT_EQ(spline.pointCount(), 3);
  // The spline has 3 points here, so indices 3 and 4 are filled as well and the count becomes 6.
  spline.SetPoint(5, SplinePoint({7, 0, 0}));
  EXPECT_EQ(spline.pointCount(), 6);
  // The gap is filled with the new point.
  ExpectVec(spline.GetPointPosition(4), {7, 0, 0});
  spline.SetPoint(0, SplinePoint({-1, 0, 0}));
  ExpectVec(spline.GetPointPosition(0), {-1, 0, 0});
  EXPECT_EQ(spline.pointCount(), 6);

  LogCapture log;
  spline.SetPoint(-1, SplinePoint());
  // Unlike SetPoint, setting only a position does not grow the spline. Index 6 is one past the
  // last of 6 points, so it is logged and dropped.
  spline.SetPointPosition(6, {0, 0, 0});
  EXPECT_EQ(spline.pointCount(), 6);
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_TRUE(log.Contains("Spline on 'sew': point index -1 is negative"));
}

TEST_F(SplineTest, BezierFollowsTheTangentHandles)
{
  // A stitch: up from the first point, down into the second.
  SplinePoint a({0, 0, 0}), b({2, 0, 0});
  spline.SetPoints(std::vector<SplinePoint>{a, b});
  // Handles are places in space, not offsets: first the one on the incoming side, then the
  // outgoing one. This segment uses the outgoing handle (0, 1, 0) and the next point's incoming
  // (2, 1, 0), which puts its middle at (1, 0.75, 0).
  spline.SetPointTangents(0, {0, -0.1f, 0}, {0, 1, 0});
  spline.SetPointTangents(1, {2, 1, 0}, {2, -0.1f, 0});
  // B(0.5) = (p0 + 3 c0 + 3 c1 + p1) / 8.
  ExpectVec(spline.EvaluatePosition(0.5), (Vec3(0, 3, 0) + Vec3(6, 3, 0) + Vec3(2, 0, 0)) / 8.0f);
  const auto start = spline.Evaluate(0.0);
  ExpectVec(start.forward, {0, 1, 0});
  EXPECT_NEAR(glm::dot(start.up, start.forward), 0.0f, 1e-5f) << "normal made perpendicular";

  // Moving a point carries its handles along.
  spline.SetPointPosition(1, {2, 0, 5});
  const SplinePoint moved = spline.GetPoint(1);
  // The point moved by 5 along z, so each handle does too.
  ExpectVec(moved.tangent, {2, 1, 5});
  ExpectVec(moved.tangent2, {2, -0.1f, 5});
}

TEST_F(SplineTest, ProjectFindsTheNearestPercent)
{
  const std::vector<SplinePoint> points{SplinePoint({0, 0, 0}), SplinePoint({1, 0, 0}),
                                        SplinePoint({2, 0, 0})};
  spline.SetPoints(points);
  // With handles on their points each segment eases, symmetrically about its middle.
  EXPECT_NEAR(spline.Project({1.5f, 1, 0}), 0.75, 1e-4);
  // Places beyond an end project onto that end.
  EXPECT_NEAR(spline.Project({-3, 0, 0}), 0.0, 1e-6);
  EXPECT_NEAR(spline.Project({9, 2, 0}), 1.0, 1e-6);
  // The percent is not simply x / 2. The easing 3t² - 2t³ reaches 0.3 at t of about 0.363, so the
  // percent is about 0.18 and not 0.15; that is why the position is compared instead.
  const double p = spline.Project({0.3f, -0.5f, 0});
  ExpectVec(spline.EvaluatePosition(p), {0.3f, 0, 0}, 1e-3f);
  EXPECT_NEAR(spline.CalculateLength(), 2.0f, 1e-3f);
  EXPECT_NEAR(spline.CalculateLength(0.5, 1.0), 1.0f, 1e-3f);
}

TEST_F(SplineTest, EmptyAndSinglePointSplines)
{
  // Without points, evaluating gives the origin and projecting gives 0 rather than failing.
  ExpectVec(spline.EvaluatePosition(0.5), {0, 0, 0});
  EXPECT_DOUBLE_EQ(spline.Project({1, 2, 3}), 0.0);
  spline.SetPoint(0, SplinePoint({4, 5, 6}));
  ExpectVec(spline.Evaluate(0.7).position, {4, 5, 6});
  // With one point there are no segments to divide by, so the percent has to be 0 and not the
  // result of 0 / 0.
  EXPECT_DOUBLE_EQ(spline.GetPointPercent(0), 0.0);
}
