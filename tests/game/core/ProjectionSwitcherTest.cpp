/*
 * Checks the matrix that ProjectionSwitcher blends between orthographic and perspective, and the
 * timed change of its ratio. The fixture uses round numbers so that the matrix elements can be
 * worked out by hand. The parameterised test reads EvaluateProjectionMatrix directly, while the
 * tests of switching step the scene and compare the camera's own matrix with it.
 */
#include "game/core/ProjectionSwitcher.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
// Element [row][column] of a glm matrix (stored [column][row]).
float At(const engine::Mat4& m, int row, int column)
{
  return m[column][row];
}

class ProjectionSwitcherTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    scene.System<engine::Screen>().SetResolution(800, 400); // aspect 2
    engine::Object& o = scene.CreateObject("HospitalCamera");
    camera = &o.AddComponent<engine::Camera>();
    camera->nearClipPlane = 1.0f;
    camera->farClipPlane = 11.0f;
    switcher = &o.AddComponent<ProjectionSwitcher>();
    // k is the cotangent of half the angle: 1 / tan(45 degrees) = 1.
    switcher->fov = 90.0f; // k = 1
    switcher->orthographicSize = 4.0f;
    // Runs the switcher's start, which reads the clip planes and aspect, so these must be set by
    // now.
    scene.Step();
  }
  engine::Scene scene;
  engine::Camera* camera = nullptr;
  ProjectionSwitcher* switcher = nullptr;
};

// The matrix worked out by hand for n = 1, f = 11, k = 1, size 4, aspect 2: O has 0.25, 0.25,
// -0.2, -1.2 and 1; P has 1, 1, -1.2, -2.2 and -1 at [3][2].
struct Expected
{
  float ratio;
  bool verticalBased;
  // Where the numbers of O and P come from: 1 / size = 0.25, -2 / (f - n) = -0.2, -(f + n) / (f -
  // n) = -1.2 and -2fn / (f - n) = -2.2. The digits in a name are row, then column.
  float m00, m11, m22, m23, m32, m33;
};

class ProjectionMatrixTest : public ProjectionSwitcherTest,
                             public ::testing::WithParamInterface<Expected>
{
};
} // namespace

TEST_P(ProjectionMatrixTest, MatchesTheHandComputedBlend)
{
  const Expected& e = GetParam();
  switcher->perspectiveRatio = e.ratio;
  switcher->verticalBased = e.verticalBased;
  const engine::Mat4 m = switcher->EvaluateProjectionMatrix();
  EXPECT_NEAR(At(m, 0, 0), e.m00, 1e-5f);
  EXPECT_NEAR(At(m, 1, 1), e.m11, 1e-5f);
  EXPECT_NEAR(At(m, 2, 2), e.m22, 1e-5f);
  EXPECT_NEAR(At(m, 2, 3), e.m23, 1e-5f);
  EXPECT_NEAR(At(m, 3, 2), e.m32, 1e-5f);
  EXPECT_NEAR(At(m, 3, 3), e.m33, 1e-5f);
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
    {
      // Off the diagonal only [2][3] and [3][2] may be non-zero; the rest must be exactly 0, with
      // no tolerance.
      if (row != column && !(row == 2 && column == 3) && !(row == 3 && column == 2))
      {
        EXPECT_EQ(At(m, row, column), 0.0f) << row << "," << column;
      }
    }
}

// The perspective weight a is the ratio to the fourth power. For a ratio of 0.5 the blended scale
// is 0.9375 * 0.25 + 0.0625 * 1 = 0.296875. Vertical sizes then give 0.1484375 for [0][0] and
// 0.296875 for [1][1], horizontal ones 0.296875 and 0.59375.
INSTANTIATE_TEST_SUITE_P(Ratios, ProjectionMatrixTest,
                         ::testing::Values(
                             // Orthographic: [0][0] = 0.25 / aspect.
                             Expected{0.0f, true, 0.125f, 0.25f, -0.2f, -1.2f, 0.0f, 1.0f},
                             // Perspective: [0][0] = k / aspect.
                             Expected{1.0f, true, 0.5f, 1.0f, -1.2f, -2.2f, -1.0f, 0.0f},
                             // a = 0.5^4 = 0.0625: 93.75 % orthographic.
                             Expected{0.5f, true, (0.9375f * 0.25f + 0.0625f) / 2.0f,
                                      0.9375f * 0.25f + 0.0625f, 0.9375f * -0.2f + 0.0625f * -1.2f,
                                      0.9375f * -1.2f + 0.0625f * -2.2f, -0.0625f, 0.9375f},
                             // Horizontal sizes: [1][1] is multiplied by the aspect instead.
                             Expected{0.5f, false, 0.9375f * 0.25f + 0.0625f,
                                      (0.9375f * 0.25f + 0.0625f) * 2.0f,
                                      0.9375f * -0.2f + 0.0625f * -1.2f,
                                      0.9375f * -1.2f + 0.0625f * -2.2f, -0.0625f, 0.9375f}));

TEST_F(ProjectionSwitcherTest, TakesClipPlanesAndAspectAtStartAndDrivesTheCameraEveryFrame)
{
  EXPECT_FLOAT_EQ(switcher->Near(), 1.0f);
  EXPECT_FLOAT_EQ(switcher->Far(), 11.0f);
  EXPECT_FLOAT_EQ(switcher->Aspect(), 2.0f);
  switcher->perspectiveRatio = 0.0f;
  scene.Step();
  EXPECT_TRUE(camera->HasCustomProjection());
  EXPECT_EQ(camera->projectionMatrix(), switcher->EvaluateProjectionMatrix());
}

TEST_F(ProjectionSwitcherTest, KIsTheCotangentOfHalfTheFieldOfView)
{
  switcher->fov = 60.0f;
  switcher->perspectiveRatio = 1.0f;
  // Half of 60 degrees is pi / 6, so the expected value is about 1.732. A ratio of 1 leaves no
  // orthographic part in it.
  EXPECT_NEAR(At(switcher->EvaluateProjectionMatrix(), 1, 1),
              1.0f / std::tan(engine::math::kPi / 6.0f), 1e-5f);
}

TEST_F(ProjectionSwitcherTest, TakesItsValuesFromACamera)
{
  engine::Camera other;
  other.orthographic = true;
  other.orthographicSize = 7.0f;
  other.fieldOfView = 40.0f;
  switcher->TakeValuesFromCamera(other);
  EXPECT_EQ(switcher->perspectiveRatio, 0.0f);
  EXPECT_EQ(switcher->orthographicSize, 7.0f);
  EXPECT_EQ(switcher->fov, 40.0f);
  other.orthographic = false;
  switcher->TakeValuesFromCamera(other);
  EXPECT_EQ(switcher->perspectiveRatio, 1.0f);
}

TEST_F(ProjectionSwitcherTest, BlendsOverTheDurationAndEndsExactly)
{
  switcher->perspectiveRatio = 0.0f;
  switcher->SwitchToPerspectiveRatio(1.0f, 1.0f);
  EXPECT_TRUE(switcher->IsSwitching());
  scene.StepSeconds(0.5f);
  // Half the time gives half the ratio, so the ratio itself moves linearly; the fourth power comes
  // in only when the matrix is built.
  EXPECT_NEAR(switcher->perspectiveRatio, 0.5f, 0.02f);
  EXPECT_EQ(switcher->fov, 90.0f);
  EXPECT_EQ(switcher->orthographicSize, 4.0f);
  scene.StepSeconds(0.6f);
  // 0.5 + 0.6 s is past the duration of 1 s, and the exact comparison shows that the end value is
  // neither overshot nor missed by a rounding error.
  EXPECT_EQ(switcher->perspectiveRatio, 1.0f);
  EXPECT_FALSE(switcher->IsSwitching());
  EXPECT_EQ(camera->projectionMatrix(), switcher->EvaluateProjectionMatrix());
}

TEST_F(ProjectionSwitcherTest, ANewSwitchStartsFromTheValueReachedSoFar)
{
  switcher->perspectiveRatio = 0.0f;
  switcher->SwitchToPerspectiveRatio(1.0f, 1.0f);
  scene.StepSeconds(0.5f);
  const float reached = switcher->perspectiveRatio;
  switcher->SwitchToPerspectiveRatio(0.0f, 1.0f);
  scene.Step();
  // Starting again from the old target 1 would fail this check, and starting from the old start 0
  // would fail the next one.
  EXPECT_LE(switcher->perspectiveRatio, reached);
  EXPECT_GT(switcher->perspectiveRatio, reached - 0.05f) << "no jump back to the old start";
  scene.StepSeconds(1.1f);
  EXPECT_EQ(switcher->perspectiveRatio, 0.0f);
}

TEST_F(ProjectionSwitcherTest, ANonPositiveDurationAppliesAtOnce)
{
  switcher->perspectiveRatio = 0.0f;
  switcher->SwitchToPerspectiveRatio(1.0f, 0.0f);
  EXPECT_EQ(switcher->perspectiveRatio, 1.0f);
  EXPECT_FALSE(switcher->IsSwitching());
  // The camera holds the new matrix with no Step in between, so the call itself must apply it.
  EXPECT_EQ(camera->projectionMatrix(), switcher->EvaluateProjectionMatrix());
}
