/*
 * Checks the mesh a TubeGenerator lays around a spline: its shape, its clipping, its space and how
 * little is recomputed after a change. A shared fixture builds one object with a spline, a
 * renderer and a tube, and steps the scene once so that a mesh exists. Tests then change the
 * spline, the tube or the transform, call Step or Rebuild, and read the mesh back. The counters
 * rebuildCount and ringsWritten show how much work an update took, so they are read right after
 * the step they measure.
 */
#include "platform/spline/TubeGenerator.h"

#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"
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
    // Five points at x = 0 to 4, so a fraction f of the spline lies at x = 4f; the clip tests rely
    // on this.
    for (int i = 0; i <= 4; ++i)
      points.emplace_back(Vec3(static_cast<float>(i), 0, 0));
    // Only the last segment widens: the size goes from 1 at x = 3 to 3 at x = 4, so the radius
    // grows from 0.1 to 0.3.
    points[4].size = 3.0f;
    spline->SetPoints(points);
    spline->type = Spline::Type::Linear;
    tube->radius = 0.1f;
    tube->sides = 6;
    tube->samplesPerSegment = 2;
    // The first step builds the mesh; mesh() dereferences its pointer unchecked and needs this to
    // have happened.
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
  // Nine rings leave eight gaps, each with six sides of two triangles.
  EXPECT_EQ(m.triangleCount(), 8u * 6u * 2u);
  for (size_t v = 0; v < m.vertexCount(); ++v)
  {
    const Vec3 p = m.vertices()[v];
    const float percent = m.uv()[v].y;
    // At x = 3.5 this gives size 2, so a radius of 0.2.
    const float size = p.x <= 3.0f ? 1.0f : 1.0f + 2.0f * (p.x - 3.0f);
    EXPECT_NEAR(glm::length(Vec3(0, p.y, p.z)), 0.1f * size, 1e-4f) << "vertex " << v;
    EXPECT_NEAR(p.x, percent * 4.0f, 1e-4f);
  }
  // Faces point away from the axis.
  const auto& t = m.triangles();
  for (size_t i = 0; i < t.size(); i += 3)
  {
    const Vec3 a = m.vertices()[t[i]], b = m.vertices()[t[i + 1]], c = m.vertices()[t[i + 2]];
    // Dropping x from the centroid leaves the direction straight out from the axis; a face with
    // reversed winding gives a negative dot product.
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

  // An empty range leaves a mesh object with no vertices, not a null mesh.
  tube->SetClipRange(1.0, 1.0);
  scene.Step();
  EXPECT_EQ(mesh().vertexCount(), 0u);

  tube->SetClipRange(-3.0, 7.0); // clamped to the whole spline
  EXPECT_DOUBLE_EQ(tube->clipFrom(), 0.0);
  EXPECT_DOUBLE_EQ(tube->clipTo(), 1.0);
  // The start stays at the clamped 0, so only the end moves, to x = 2.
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
  // The points stay at x = 0 to 4 while the renderer moves to 10, so the lowest local x is 0 - 10
  // = -10.
  tube->Rebuild();
  EXPECT_NEAR(mesh().bounds().min().x, -10.0f, 1e-4f);
}

TEST_F(TubeGeneratorTest, MovingPointsRewritesTheirRingsAndGivesTheTubeAFullBuildWould)
{
  // A bent spline, so the carried cross-section turns along it.
  spline->type = Spline::Type::Bezier;
  for (int i = 0; i <= 4; ++i)
    spline->SetPointTangents(i, Vec3(static_cast<float>(i) - 0.3f, 0.2f * static_cast<float>(i), 0),
                             Vec3(static_cast<float>(i) + 0.3f, -0.2f, 0.1f));
  tube->samplesPerSegment = 4;
  scene.Step();
  // Measured after type, tangents and sampling all changed: the ceiling for the partial updates
  // below.
  const size_t rings = tube->ringsWritten();
  struct Case
  {
    const char* what;
    int point;
    Vec3 to;
    bool fewer; // fewer rings than the whole tube are rewritten
  };
  const Case cases[] = {
      {"the last point", 4, {4.0f, 0.5f, 0.2f}, true},
      {"a middle point", 2, {2.0f, 0.3f, -0.4f}, false},
      {"the first point", 0, {0.0f, -0.2f, 0.3f}, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Moves add up: each case starts from the spline the previous one left.
    spline->SetPointPosition(c.point, c.to);
    scene.Step();
    EXPECT_LE(tube->ringsWritten(), rings);
    if (c.fewer)
    {
      EXPECT_LT(tube->ringsWritten(), rings / 2);
    }
    // Copies, because Rebuild rewrites the mesh. The comparison is exact, so a partial update must
    // give the very same floats as a full build.
    const std::vector<Vec3> vertices = mesh().vertices();
    const std::vector<Vec3> normals = mesh().normals();
    const std::vector<Color> colors = mesh().colors();
    tube->Rebuild();
    EXPECT_EQ(vertices, mesh().vertices());
    EXPECT_EQ(normals, mesh().normals());
    EXPECT_EQ(colors, mesh().colors());
  }
  // Setting what a point already has changes nothing.
  const int builds = tube->rebuildCount();
  const SplinePoint p = spline->GetPoint(3);
  spline->SetPointTangents(3, p.tangent, p.tangent2);
  spline->SetPointNormal(3, p.normal);
  spline->SetPointSize(3, p.size);
  spline->SetPointColor(3, p.color);
  scene.Step();
  EXPECT_EQ(tube->rebuildCount(), builds);
}

TEST_F(TubeGeneratorTest, LayingTheTubeWorksOutOnlyItsEndsAndAClippedTubeIsPartOfTheWholeOne)
{
  spline->type = Spline::Type::Bezier;
  for (int i = 0; i <= 4; ++i)
    spline->SetPointTangents(i, Vec3(static_cast<float>(i) - 0.3f, 0.4f, 0),
                             Vec3(static_cast<float>(i) + 0.3f, -0.4f, 0.2f));
  tube->samplesPerSegment = 4;
  tube->SetClipRange(0.0, 1.0);
  tube->Rebuild();
  const std::vector<Vec3> whole = mesh().vertices();
  const size_t ringSize = 7; // six sides, the seam doubled
  // Laid from either end, a little more each frame, as the sewing stage lays its yarn.
  for (bool fromTheEnd : {false, true})
  {
    SCOPED_TRACE(fromTheEnd ? "from the end" : "from the start");
    for (int frame = 1; frame <= 40; ++frame)
    {
      // One frame lays 1/40 of the spline, which is 0.4 of a grid step (16 / 40). It therefore
      // passes at most one grid ring, and with the moving end ring that makes two.
      const double laid = frame / 40.0;
      if (fromTheEnd)
        tube->SetClipRange(1.0 - laid, 1.0);
      else
        tube->SetClipRange(0.0, laid);
      scene.Step();
      EXPECT_LE(tube->ringsWritten(), 2u) << "frame " << frame;
    }
    // Every grid ring of a clipped tube is the whole tube's ring there.
    tube->SetClipRange(0.3, 0.8);
    scene.Step();
    const auto& part = mesh().vertices();
    // 0.3 lies between grid steps 4 and 5 (of 16), 0.8 between 12 and 13.
    ASSERT_EQ(part.size(), (1 + 8 + 1) * ringSize);
    // Ring 0 is the cut at 0.3 (grid position 4.8) and ring 9 the cut at 0.8 (12.8). Rings 1 to 8
    // between them are grid steps 5 to 12, hence the offset of 4.
    for (size_t r = 1; r <= 8; ++r)
      for (size_t c = 0; c < ringSize; ++c)
        ASSERT_EQ(part[r * ringSize + c], whole[(4 + r) * ringSize + c]) << r << " " << c;
  }
}
