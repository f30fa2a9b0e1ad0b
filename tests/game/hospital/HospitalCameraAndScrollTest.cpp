/*
 * Checks the timed moves of the hospital camera and the dragging of the building by touch. The
 * camera tests give the controller a target and a duration, step the scene and count its
 * completion events. The scroll tests pass hand-made touch records straight to the scroll
 * controller and then step the scene to let a fling run out.
 */
#include "HospitalFixture.h"
#include "game/core/TouchManager.h"

using namespace hospital_test;

namespace
{
class HospitalCameraAndScrollTest : public HospitalFixture
{
protected:
  // A drag record as the touch manager makes it: `dy` pixels from the start, held `seconds`.
  static Utilities::TouchInput Touch(float dy, float seconds, float stepDy = 0.0f)
  {
    Utilities::TouchInput t;
    t.FirstScreenPosition = {360.0f, 400.0f};
    t.ScreenPosition = {360.0f, 400.0f + dy};
    // The step of the last frame is given apart from the whole drag, so a test can set either
    // without the other.
    t.DeltaScreenPosition = {0.0f, stepDy};
    t.TouchTime = seconds;
    t.ScreenHeight = 720.0f;
    return t;
  }
  float ItemY() const { return scroll->scrollItem->transform().position().y; }
};
} // namespace

TEST_F(HospitalCameraAndScrollTest, AMoveWithoutDurationArrivesAndCompletesInTheNextCameraStep)
{
  Start();
  int moves = 0;
  auto c = cameraController->OnMoveCompleted.Subscribe([&] { ++moves; });
  cameraController->SetPositionData({1.0f, 2.0f, 3.0f}, 0.0f);
  scene->Step();
  // A duration of 0 still goes through the camera step, so the event comes with that step.
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(CameraPosition(), engine::Vec3(1.0f, 2.0f, 3.0f));
  scene->StepSeconds(0.5f);
  EXPECT_EQ(moves, 1) << "held at its target, completed once";
}

TEST_F(HospitalCameraAndScrollTest, ANewMoveStartsWhereTheCameraIsAndOnlyItCompletes)
{
  Start();
  int moves = 0;
  auto c = cameraController->OnMoveCompleted.Subscribe([&] { ++moves; });
  // 10 units in 1 s, so half a second later x is near 5. The tolerance allows for the length of a
  // step.
  cameraController->SetPositionData(kBuildingView + engine::Vec3(10, 0, 0), 1.0f);
  scene->StepSeconds(0.5f);
  const engine::Vec3 halfway = CameraPosition();
  EXPECT_NEAR(halfway.x, 5.0f, 0.2f);
  cameraController->SetPositionData(kBuildingView, 1.0f);
  scene->Step();
  EXPECT_LT(CameraPosition().x, halfway.x) << "from where it was, not from the first start";
  scene->StepSeconds(1.0f);
  // The first move was replaced halfway and does not report, so two moves give one event.
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(CameraPosition(), kBuildingView);
}

TEST_F(HospitalCameraAndScrollTest, ADragMovesTheBuildingByTheSpeedAndOnlyByTheElasticBeyondTheEnd)
{
  Start();
  // 100 pixels move the building by 100 * 0.01 = 1 unit. 500 pixels would be 5 units, 2 beyond the
  // end at 3, and of those only a quarter counts: 3 + 2 * 0.25 = 3.5.
  scroll->scrollSpeed = 0.01f;
  scroll->elastic = 0.25f;
  scroll->minY = -3.0f;
  scroll->maxY = 3.0f;
  scroll->OnTouchBegan(Touch(0.0f, 0.0f));
  scroll->OnTouchMoved(Touch(100.0f, 0.2f, 100.0f));
  EXPECT_NEAR(ItemY(), 1.0f, 1e-4f);
  scroll->OnTouchMoved(Touch(500.0f, 0.4f, 0.5f));
  EXPECT_NEAR(ItemY(), 3.0f + 2.0f * 0.25f, 1e-4f);
}

TEST_F(HospitalCameraAndScrollTest, AShortTouchLeavesNoFlingAndALongerOneFlingsAndDecays)
{
  Start();
  scroll->OnTouchBegan(Touch(0.0f, 0.0f));
  // Held for only 0.04 s, which is too short to count as a fling, whatever the distance.
  scroll->OnTouchEnded(Touch(-60.0f, 0.04f));
  EXPECT_EQ(scroll->FlingSpeed(), 0.0f);
  scroll->OnTouchBegan(Touch(0.0f, 0.0f));
  scroll->OnTouchEnded(Touch(-60.0f, 0.2f));
  // The speed is the whole drag over its time, -60 / 0.2 = -300 pixels per second, scaled to units
  // by the scroll speed.
  EXPECT_NEAR(scroll->FlingSpeed(), -60.0f / 0.2f * scroll->scrollSpeed, 1e-4f);
  const float y = ItemY();
  scene->Step();
  EXPECT_LT(ItemY(), y);
  scene->StepSeconds(6.0f);
  EXPECT_NEAR(scroll->FlingSpeed(), 0.0f, 1e-3f);
}

TEST_F(HospitalCameraAndScrollTest, AFlingPastAnEndStopsAndTheBuildingSpringsBack)
{
  Start();
  scroll->OnTouchBegan(Touch(0.0f, 0.0f));
  // -7000 pixels per second, fast enough to carry the building below its lower end before it slows
  // down.
  scroll->OnTouchEnded(Touch(-700.0f, 0.1f));
  bool wentPast = false;
  for (int i = 0; i < 600; ++i)
  {
    scene->Step();
    wentPast = wentPast || ItemY() < scroll->minY;
  }
  EXPECT_TRUE(wentPast);
  EXPECT_EQ(scroll->FlingSpeed(), 0.0f);
  EXPECT_NEAR(ItemY(), scroll->minY, 0.01f);
}

// inertia^0.1 - frame time is below 0 for inertia 0: unclamped, the fling would turn around.
TEST_F(HospitalCameraAndScrollTest, AFlingWithoutInertiaStopsInsteadOfTurningAround)
{
  Start();
  scroll->inertia = 0.0f;
  // Moves the lower end far away, so that the spring at the end cannot push the building up and
  // spoil the comparison below.
  scroll->minY = -100.0f;
  scroll->OnTouchBegan(Touch(0.0f, 0.0f));
  scroll->OnTouchEnded(Touch(-60.0f, 0.2f));
  for (int i = 0; i < 5; ++i)
  {
    const float y = ItemY();
    scene->Step();
    // Going down or standing still is fine, rising is not; the small margin is for rounding.
    EXPECT_LE(ItemY(), y + 1e-6f);
  }
  EXPECT_EQ(scroll->FlingSpeed(), 0.0f);
}

TEST_F(HospitalCameraAndScrollTest, NoScrollingWhileFocused)
{
  Start();
  hospital->FocusToPatient();
  const float y = ItemY();
  scroll->OnTouchBegan(Touch(0.0f, 0.0f));
  scroll->OnTouchMoved(Touch(200.0f, 0.2f, 200.0f));
  scroll->OnTouchEnded(Touch(200.0f, 0.3f));
  // Stepping on after the drag shows that no fling was stored for later either.
  scene->StepSeconds(0.5f);
  EXPECT_EQ(ItemY(), y);
}
