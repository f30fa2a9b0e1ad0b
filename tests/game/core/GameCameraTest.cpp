/*
 * Checks the camera's two fixed poses, its timed flight to a point and its screen conversions. The
 * flight tests start a move, step the scene through the delay and duration, and compare the pose
 * with one worked out by RotatePointAroundPivot. The move's own callback and the OnCameraMoveEnded
 * signal write to one list, which shows their order and, when it stays empty, that a cancelled
 * flight told no one.
 */
#include "game/core/GameCamera.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using engine::Vec3;

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-4f)
{
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// The angle between two rotations, degrees.
float AngleBetween(const engine::Quat& a, const engine::Quat& b)
{
  return engine::math::Angle(a, b);
}

class GameCameraTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    engine::Object& o = scene.CreateObject("GameCamera");
    o.tag = "MainCamera";
    o.AddComponent<engine::Camera>();
    camera = &o.AddComponent<GameCamera>();
    camera->positionAtHospitalRoom = {0.0f, 6.0f, -14.0f};
    camera->anglesAtHospitalRoom = {10.0f, 0.0f, 0.0f};
    camera->positionAtOperationRoom = {0.0f, 2.0f, -2.0f};
    camera->anglesAtOperationRoom = {50.0f, 0.0f, 0.0f};
    connection =
        camera->OnCameraMoveEnded.Subscribe([this] { calls.push_back("OnCameraMoveEnded"); });
    // The poses have to be set before this first step, as the camera takes up the hospital one
    // with no further call.
    scene.Step();
  }

  // Takes the delay first, whereas MoveToPoint takes the duration before the delay.
  void Fly(float delay, float duration = 1.0f)
  {
    camera->MoveToPoint(point, 0.8f, engine::math::kForward, 0.1f, 0.0f, duration, delay,
                        [this] { calls.push_back("onEnded"); });
  }

  engine::Scene scene{3};
  GameCamera* camera = nullptr;
  std::vector<std::string> calls;
  engine::Connection connection;
  const Vec3 point{0.3f, 1.0f, 0.2f};
};
} // namespace

TEST_F(GameCameraTest, StartsInTheHospitalPose)
{
  ExpectNear(camera->transform().position(), camera->positionAtHospitalRoom);
  EXPECT_LT(AngleBetween(camera->transform().rotation(), engine::math::Euler(10.0f, 0.0f, 0.0f)),
            0.01f);
}

// In the first case the offset from the pivot is (0, 2, 0). It turns into (0, 0, 2), and adding
// the pivot (1, 1, 1) back gives (1, 1, 3).
TEST_F(GameCameraTest, RotatePointAroundPivotTurnsTheOffsetOnly)
{
  // 90 degrees about x tips +y towards +z.
  ExpectNear(GameCamera::RotatePointAroundPivot({1.0f, 3.0f, 1.0f}, {1.0f, 1.0f, 1.0f},
                                                {90.0f, 0.0f, 0.0f}),
             {1.0f, 1.0f, 3.0f});
  // 90 degrees about y takes +x to -z, and the length of 2 is kept.
  ExpectNear(GameCamera::RotatePointAroundPivot({2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f},
                                                {0.0f, 90.0f, 0.0f}),
             {0.0f, 0.0f, -2.0f});
}

TEST_F(GameCameraTest, FlightEndsAboveThePointLookingAtIt)
{
  camera->ResetCameraForOperationRoom();
  Fly(1.0f);
  // The delay and the flight take 1 s each, so 2.2 s leaves a small margin after the end.
  scene.StepSeconds(2.2f);
  // distance above the point, turned 0.1 degrees about world x around it.
  const Vec3 expected =
      GameCamera::RotatePointAroundPivot(point + Vec3(0.0f, 0.8f, 0.0f), point, {0.1f, 0.0f, 0.0f});
  // The 0.1 degree turn shifts z by about 0.8 * sin(0.1) = 0.0014, more than the tolerance of
  // 0.0001, so leaving the turn out would fail here.
  ExpectNear(camera->transform().position(), expected);
  ExpectNear(camera->transform().forward(), engine::math::Normalized(point - expected));
  // Screen up is the given up direction (as far as it is across the view).
  EXPECT_GT(glm::dot(camera->transform().up(), engine::math::kForward), 0.99f);
  EXPECT_EQ(calls, (std::vector<std::string>{"onEnded", "OnCameraMoveEnded"}));
  EXPECT_FALSE(camera->IsMoving());
}

TEST_F(GameCameraTest, WaitsOutTheDelayThenMovesAndTurnsTogether)
{
  camera->ResetCameraForOperationRoom();
  const Vec3 start = camera->transform().position();
  const engine::Quat startRotation = camera->transform().rotation();
  Fly(1.0f);
  // Still inside the 1 s delay, so neither position nor rotation may have changed.
  scene.StepSeconds(0.9f);
  ExpectNear(camera->transform().position(), start);
  EXPECT_LT(AngleBetween(camera->transform().rotation(), startRotation), 0.01f);
  scene.StepSeconds(0.6f); // halfway through the flight
  const Vec3 target =
      GameCamera::RotatePointAroundPivot(point + Vec3(0.0f, 0.8f, 0.0f), point, {0.1f, 0.0f, 0.0f});
  // The share of the straight path covered so far: 0 at the start, 1 at the target.
  const float moved =
      glm::length(camera->transform().position() - start) / glm::length(target - start);
  EXPECT_GT(moved, 0.5f) << "the default ease runs ahead of linear time";
  EXPECT_LT(moved, 1.0f);
  const engine::Quat targetRotation =
      engine::math::LookRotation(point - target, engine::math::kForward);
  // The same kind of share for the turn, as the angle turned so far over the whole angle.
  const float turned = AngleBetween(startRotation, camera->transform().rotation()) /
                       AngleBetween(startRotation, targetRotation);
  EXPECT_NEAR(turned, 0.5f, 0.05f) << "the turn follows the elapsed fraction";
  EXPECT_TRUE(calls.empty());
}

TEST_F(GameCameraTest, AResetDuringTheDelayOrTheFlightTakesThePoseAndRaisesNothing)
{
  struct Case
  {
    const char* name;
    float resetAfter; // seconds after the call; the flight waits 1 s and lasts 1 s
    bool operationRoom;
  };
  // All three cases use the same camera, so each flight starts from the pose the previous reset
  // left. At 1.9 s the last one is 0.9 of the way through its flight time.
  for (const Case& c : {Case{"during the delay", 0.5f, false}, Case{"mid-flight", 1.5f, false},
                        Case{"mid-flight, operation room", 1.9f, true}})
  {
    SCOPED_TRACE(c.name);
    calls.clear();
    Fly(1.0f);
    scene.StepSeconds(c.resetAfter);
    if (c.operationRoom)
      camera->ResetCameraForOperationRoom();
    else
      camera->ResetCameraForHospitalRoom();
    // Goes past the moment the flight would have ended, so one that was still alive would
    // overwrite the pose and add to `calls`.
    scene.StepSeconds(3.0f);
    ExpectNear(camera->transform().position(),
               c.operationRoom ? camera->positionAtOperationRoom : camera->positionAtHospitalRoom);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(camera->IsMoving());
  }
}

TEST_F(GameCameraTest, ANewFlightCancelsTheRunningOneWithoutItsCallbacks)
{
  Fly(0.0f);
  scene.StepSeconds(0.5f);
  camera->MoveToPoint({-1.0f, 0.5f, 0.0f}, 1.0f, engine::math::kForward, 0.0f, 0.0f, 0.5f, 0.0f,
                      [this] { calls.push_back("second"); });
  // The first flight would have ended 0.5 s into this step, so a missing "onEnded" shows that it
  // was cancelled, not merely unfinished.
  scene.StepSeconds(1.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "OnCameraMoveEnded"}));
  // With no turn the camera ends straight above the point: 0.5 + 1.0 = 1.5 in y.
  ExpectNear(camera->transform().position(), {-1.0f, 1.5f, 0.0f});
}

TEST_F(GameCameraTest, AFlightStartedFromTheEndCallbackRuns)
{
  camera->MoveToPoint(point, 0.5f, engine::math::kForward, 0.0f, 0.0f, 0.2f, 0.0f,
                      [this]
                      {
                        calls.push_back("first");
                        // Starts the next flight while the first is still finishing. The end of
                        // the first must not clear or cancel it.
                        camera->MoveToPoint({0.0f, 0.0f, 0.0f}, 1.0f, engine::math::kForward, 0.0f,
                                            0.0f, 0.2f, 0.0f,
                                            [this] { calls.push_back("second"); });
                      });
  // Two flights of 0.2 s without delay fit well within this second.
  scene.StepSeconds(1.0f);
  // The first flight's signal comes before "second": it is raised once the callback returns, even
  // though a new flight is already under way.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "OnCameraMoveEnded", "second",
                                             "OnCameraMoveEnded"}));
  ExpectNear(camera->transform().position(), {0.0f, 1.0f, 0.0f});
}

TEST_F(GameCameraTest, ScreenPointsGoThroughTheRenderCamera)
{
  camera->SetCameraPosition({0.0f, 1.0f, 0.0f});
  camera->SetCameraRotation({90.0f, 0.0f, 0.0f}); // looking down
  const Vec3 world{0.1f, 0.0f, 0.05f};
  const Vec3 screen = camera->WorldToScreenPoint(world);
  // z is the depth along the view. The camera looks down from y = 1 at a point on y = 0, so the
  // depth is 1 whatever the sideways offset, and the way back needs it.
  EXPECT_NEAR(screen.z, 1.0f, 1e-4f);
  ExpectNear(camera->ScreenToWorldPoint(screen), world, 1e-3f);
}
