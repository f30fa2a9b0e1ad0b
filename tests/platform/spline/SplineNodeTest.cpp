/*
 * Ties points of a spline to a scene node, so that the point moves with the node. AddConnection
 * moves the point at once, later moves of the node reach it when the scene steps, and
 * RemoveConnection leaves it where it was last put.
 */
#include "platform/spline/SplineNode.h"

#include "engine/core/Scene.h"
#include "platform/spline/Spline.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;
using platform::Spline;
using platform::SplineNode;
using platform::SplinePoint;

TEST(SplineNodeTest, ConnectedPointFollowsTheNodeUntilRemoved)
{
  Scene scene;
  auto& spline = scene.CreateObject("sew").AddComponent<Spline>();
  spline.SetPoints(std::vector<SplinePoint>{SplinePoint({0, 0, 0}), SplinePoint({1, 0, 0}),
                                            SplinePoint({0, 0, 0})});
  auto& node = scene.CreateObject("needle").AddComponent<SplineNode>();
  node.transform().SetPosition({5, 1, 0});
  // Wakes the new components without running a whole frame, so the move checked below comes from
  // AddConnection itself.
  scene.AwakePending();

  node.AddConnection(spline, 2);
  EXPECT_TRUE(node.HasConnection(spline, 2));
  EXPECT_FALSE(node.HasConnection(spline, 1));
  EXPECT_EQ(spline.GetPointPosition(2), Vec3(5, 1, 0)) << "moved at once";
  EXPECT_EQ(spline.GetPoint(2).tangent, Vec3(5, 1, 0)) << "with its handles";

  node.transform().SetPosition({6, 2, 0});
  scene.Step();
  EXPECT_EQ(spline.GetPointPosition(2), Vec3(6, 2, 0));

  node.RemoveConnection(spline, 2);
  EXPECT_FALSE(node.HasConnection(spline, 2));
  node.transform().SetPosition({7, 0, 0});
  scene.Step();
  // The point neither follows to (7, 0, 0) nor returns to where it was before the connection.
  EXPECT_EQ(spline.GetPointPosition(2), Vec3(6, 2, 0));
}

TEST(SplineNodeTest, ConnectionsToMissingPointsOrSplinesDoNothing)
{
  Scene scene;
  Object& splineObject = scene.CreateObject("sew");
  auto& spline = splineObject.AddComponent<Spline>();
  spline.SetPoints(std::vector<SplinePoint>(2));
  auto& node = scene.CreateObject("needle").AddComponent<SplineNode>();
  scene.AwakePending();
  // The spline has only points 0 and 1. The node must skip index 4, since writing a whole point
  // past the end would grow the spline.
  node.AddConnection(spline, 4);
  scene.Step();
  EXPECT_EQ(spline.pointCount(), 2);
  splineObject.Destroy();
  scene.Step();
  scene.Step();
  // Once the spline's object is gone, the node must not hold on to a connection to it.
  EXPECT_TRUE(node.connections().empty());
}
