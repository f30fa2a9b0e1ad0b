#include "platform/spline/TubeGenerator.h"

#include "engine/core/Scene.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "platform/spline/Spline.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;
using platform::Spline;
using platform::SplinePoint;
using platform::TubeGenerator;

namespace
{
class TubeGeneratorTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Object& o = scene.CreateObject("yarn");
    spline = &o.AddComponent<Spline>();
    renderer = &o.AddComponent<MeshRenderer>();
    tube = &o.AddComponent<TubeGenerator>();
    // A straight line along x, four segments of 1.
    std::vector<SplinePoint> points;
    for (int i = 0; i <= 4; ++i)
      points.emplace_back(Vec3(static_cast<float>(i), 0, 0));
    points[4].size = 3.0f;
    spline->SetPoints(points);
    spline->type = Spline::Type::Linear;
    tube->radius = 0.1f;
    tube->sides = 6;
    tube->samplesPerSegment = 2;
    scene.Step();
  }

  const Mesh& mesh() const { return *tube->generatedMesh(); }

  Scene scene;
  Spline* spline = nullptr;
  MeshRenderer* renderer = nullptr;
  TubeGenerator* tube = nullptr;
};
} // namespace

TEST_F(TubeGeneratorTest, RingsAroundTheSplineWithRadiusFromPointSize)
{
  ASSERT_NE(tube->generatedMesh(), nullptr);
  const Mesh& m = mesh();
  // 4 segments * 2 samples + 1 = 9 rings of 6 corners plus the doubled seam.
  ASSERT_EQ(m.vertexCount(), 9u * 7u);
  EXPECT_EQ(m.triangleCount(), 8u * 6u * 2u);
  for (size_t v = 0; v < m.vertexCount(); ++v)
  {
    const Vec3 p = m.vertices()[v];
    const float percent = m.uv()[v].y;
    const float size = p.x <= 3.0f ? 1.0f : 1.0f + 2.0f * (p.x - 3.0f);
    EXPECT_NEAR(glm::length(Vec3(0, p.y, p.z)), 0.1f * size, 1e-4f) << "vertex " << v;
    EXPECT_NEAR(p.x, percent * 4.0f, 1e-4f);
  }
  // Faces point away from the axis.
  const auto& t = m.triangles();
  for (size_t i = 0; i < t.size(); i += 3)
  {
    const Vec3 a = m.vertices()[t[i]], b = m.vertices()[t[i + 1]], c = m.vertices()[t[i + 2]];
    const Vec3 centre = (a + b + c) / 3.0f;
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), Vec3(0, centre.y, centre.z)), 0.0f);
  }
}

TEST_F(TubeGeneratorTest, ClipRangeLimitsTheTubeAndAnEmptyRangeHidesIt)
{
  tube->SetClipRange(0.25, 0.5);
  scene.Step();
  const Mesh& m = mesh();
  ASSERT_GT(m.vertexCount(), 0u);
  EXPECT_NEAR(m.bounds().min().x, 1.0f, 1e-4f);
  EXPECT_NEAR(m.bounds().max().x, 2.0f, 1e-4f);

  tube->SetClipRange(1.0, 1.0);
  scene.Step();
  EXPECT_EQ(mesh().vertexCount(), 0u);

  tube->SetClipRange(-3.0, 7.0); // clamped to the whole spline
  EXPECT_DOUBLE_EQ(tube->clipFrom(), 0.0);
  EXPECT_DOUBLE_EQ(tube->clipTo(), 1.0);
  tube->SetClipTo(0.5);
  scene.Step();
  EXPECT_NEAR(mesh().bounds().max().x, 2.0f, 1e-4f);
}

TEST_F(TubeGeneratorTest, RebuildsOnlyWhenSomethingChanged)
{
  const int builds = tube->rebuildCount();
  scene.StepFrames(3);
  EXPECT_EQ(tube->rebuildCount(), builds);
  spline->SetPointPosition(2, {2, 1, 0});
  scene.Step();
  EXPECT_EQ(tube->rebuildCount(), builds + 1);
  EXPECT_NE(renderer->sharedMesh(), nullptr);
}

TEST_F(TubeGeneratorTest, MeshIsInTheRendererObjectsSpace)
{
  renderer->transform().SetPosition({10, 0, 0});
  tube->Rebuild();
  EXPECT_NEAR(mesh().bounds().min().x, -10.0f, 1e-4f);
}
