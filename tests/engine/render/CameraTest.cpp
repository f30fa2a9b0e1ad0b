/*
 * Checks the camera's matrices, its conversions between screen, viewport and world, and the lookup
 * of the main camera, against values worked out by hand. The fixture owns a scene, and MakeCamera
 * places a camera object in it, so the pixel size comes from that scene's Screen. The expectations
 * rest on the default lens (60 degree view, near 0.3, far 1000, orthographic size 5) and the 720
 * by 1280 default screen, so changing a default changes the numbers here.
 */
#include "engine/render/Camera.h"

#include "engine/core/Scene.h"
#include "engine/render/Screen.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

namespace
{
void ExpectNearCameraVec(const Vec3& actual, const Vec3& expected, float eps = 1e-3f)
{
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

// Element [row][column] of a glm matrix (stored by column).
float At(const Mat4& m, int row, int column)
{
  // glm indexes the column first, so the indices are swapped here to let the expected tables be
  // written row by row as on paper.
  return m[column][row];
}

void ExpectMatrix(const Mat4& actual, const float (&expected)[4][4])
{
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(At(actual, r, c), expected[r][c], 1e-5f) << "[" << r << "][" << c << "]";
}

class CameraTest : public ::testing::Test
{
protected:
  Camera& MakeCamera(const Vec3& position, const Vec3& euler)
  {
    Object& o = scene.CreateObject("camera");
    o.transform().SetPosition(position);
    o.transform().SetEulerAngles(euler);
    return o.AddComponent<Camera>();
  }
  Scene scene;
};
} // namespace

TEST_F(CameraTest, ProjectionMatricesByHand)
{
  Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(cam.pixelWidth(), 720);
  EXPECT_EQ(cam.pixelHeight(), 1280);
  EXPECT_FLOAT_EQ(cam.aspect(), 0.5625f);

  // fov 60, near 0.3, far 1000: k = 1 / tan(30 deg) = 1.7320508.
  const float k = 1.7320508f;
  // The depth row is -(far + near) / (far - near) and -2 * far * near / (far - near), that is
  // 1000.3 and 2 * 1000 * 0.3 = 600, each over 999.7. The x scale is k divided by the aspect 720 /
  // 1280 = 0.5625.
  const float perspective[4][4] = {
      {k / 0.5625f, 0, 0, 0},
      {0, k, 0, 0},
      {0, 0, -1000.3f / 999.7f, -600.0f / 999.7f},
      {0, 0, -1, 0},
  };
  ExpectMatrix(cam.projectionMatrix(), perspective);

  cam.orthographic = true; // size 5
  // Size 5 is half the view height, so y scales by 1 / 5 = 0.2 and x by 1 / (5 * 0.5625).
  const float ortho[4][4] = {
      {1.0f / (5.0f * 0.5625f), 0, 0, 0},
      {0, 0.2f, 0, 0},
      {0, 0, -2.0f / 999.7f, -1000.3f / 999.7f},
      {0, 0, 0, 1},
  };
  ExpectMatrix(cam.projectionMatrix(), ortho);

  // The aspect follows the screen, 1000 / 500 = 2, until SetAspect pins it to 1; ResetAspect hands
  // it back to the screen.
  scene.System<Screen>().SetResolution(1000, 500);
  EXPECT_NEAR(At(cam.projectionMatrix(), 0, 0), 1.0f / (5.0f * 2.0f), 1e-6f);
  cam.SetAspect(1.0f);
  EXPECT_NEAR(At(cam.projectionMatrix(), 0, 0), 0.2f, 1e-6f);
  cam.ResetAspect();
  EXPECT_FLOAT_EQ(cam.aspect(), 2.0f);
}

TEST_F(CameraTest, ASetProjectionOverridesUntilReset)
{
  Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  cam.orthographic = true;
  Mat4 custom = Camera::Perspective(90.0f, 1.0f, 1.0f, 100.0f);
  cam.SetProjectionMatrix(custom);
  EXPECT_TRUE(cam.HasCustomProjection());
  EXPECT_EQ(cam.projectionMatrix(), custom);
  // Conversions use it: 45 degrees up the top edge of a 90 degree view.
  const Ray top = cam.ViewportPointToRay({0.5f, 1.0f, 0});
  ExpectNearCameraVec(top.direction, glm::normalize(Vec3(0, 1, 1)));
  cam.ResetProjectionMatrix();
  EXPECT_EQ(cam.projectionMatrix(), cam.ComputeProjectionMatrix());
}

TEST_F(CameraTest, ScreenAndWorldRoundTripsForBothProjections)
{
  // Looking straight down from 10 above the origin, screen up along world +z.
  Camera& cam = MakeCamera({0, 10, 0}, {90, 0, 0});
  for (bool ortho : {false, true})
  {
    cam.orthographic = ortho;
    const Ray centre = cam.ScreenPointToRay({360, 640, 0});
    ExpectNearCameraVec(centre.direction, {0, -1, 0});
    // Rays start on the near plane, not at the eye: 0.3 below a camera at height 10 gives 9.7.
    ExpectNearCameraVec(centre.origin, {0, 10 - 0.3f, 0});

    const Vec3 world(1.5f, 2.0f, -2.0f);
    const Vec3 screen = cam.WorldToScreenPoint(world);
    // The camera is at height 10 looking down and the point at height 2, so the depth is 10 - 2 =
    // 8, measured along the view axis in world units.
    EXPECT_NEAR(screen.z, 8.0f, 1e-4f) << "depth in front of the camera";
    EXPECT_GT(screen.x, 360.0f);
    EXPECT_LT(screen.y, 640.0f) << "world -z is screen down";
    ExpectNearCameraVec(cam.ScreenToWorldPoint(screen), world);

    const Ray ray = cam.ScreenPointToRay(screen);
    // Projecting the point onto the ray gives the distance to feed GetPoint, which needs a unit
    // direction; the result matches the point only if the ray really passes through it.
    const Vec3 onRay = ray.GetPoint(glm::dot(world - ray.origin, ray.direction));
    ExpectNearCameraVec(onRay, world);
  }
}

TEST_F(CameraTest, ScreenToWorldAtDepthAndViewportEdges)
{
  Camera& cam = MakeCamera({1, 2, 3}, {0, 0, 0});
  // Perspective at depth 0: the eye.
  ExpectNearCameraVec(cam.ScreenToWorldPoint({100, 200, 0}), {1, 2, 3});
  // The top edge of a 60 degree view at depth 4 is 4 * tan(30 deg) above the axis.
  ExpectNearCameraVec(cam.ViewportToWorldPoint({0.5f, 1.0f, 4.0f}),
                      {1, 2 + 4.0f * std::tan(30.0f * math::kDeg2Rad), 7});
  cam.orthographic = true;
  // Left edge, half-way up, at depth 2: size 5 * aspect to the left.
  ExpectNearCameraVec(cam.ViewportToWorldPoint({0.0f, 0.5f, 2.0f}), {1 - 5.0f * 0.5625f, 2, 5});
  // Five units up is the top edge at size 5, so y is 1; depth is 9 - 3 = 6.
  ExpectNearCameraVec(cam.WorldToViewportPoint({1, 2 + 5.0f, 9}), {0.5f, 1.0f, 6.0f});
}

TEST_F(CameraTest, MainIsTheFirstActiveTaggedCamera)
{
  Camera& other = MakeCamera({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(Camera::main(scene), nullptr);
  Camera& tagged = MakeCamera({0, 0, 0}, {0, 0, 0});
  tagged.object().tag = "MainCamera";
  EXPECT_EQ(Camera::main(scene), &tagged);
  // Disabling the component is enough to hide a tagged camera from the lookup, though its object
  // stays active.
  tagged.SetEnabled(false);
  EXPECT_EQ(Camera::main(scene), nullptr);
  (void)other;
}
