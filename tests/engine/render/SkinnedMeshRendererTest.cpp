/*
 * Checks that blend shape weights, given in percent, deform a mesh as source vertex plus the sum
 * of weight / 100 times offset. The fixture builds one small mesh whose results can be worked out
 * by hand. BakeMesh writes the result to a new mesh or a target the caller keeps, while
 * deformedMesh() gives the renderer's own view of it; neither changes the shared source.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

using namespace engine;

namespace
{
void ExpectVec(const Vec3& actual, const Vec3& expected, float eps = 1e-5f)
{
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

// Four vertices facing -z, two fragment shapes and a general one.
class SkinnedMeshRendererTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mesh = std::make_shared<Mesh>("wound");
    const std::vector<Vec3> v{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    const std::vector<Vec3> n(4, Vec3(0, 0, -1));
    const std::vector<uint32_t> t{0, 1, 2, 1, 3, 2};
    mesh->SetVertices(v);
    mesh->SetNormals(n);
    mesh->SetTriangles(t);
    std::vector<Vec3> a(4, Vec3(0.0f)), b(4, Vec3(0.0f)), bn(4, Vec3(0.0f)), g(4, Vec3(0, 0, -1));
    a[0] = {1, 0, 0};
    a[1] = {0, 2, 0};
    b[1] = {0, 0, 4};
    bn[1] = {0, 2, 0}; // tips the normal of vertex 1 up
    // This shape has no normal offsets, so its weight moves vertices but leaves their normals
    // alone.
    mesh->AddBlendShape("fragment0", a);
    mesh->AddBlendShape("fragment1", b, bn);
    mesh->AddBlendShape("general", g);
    renderer = &scene.CreateObject("wound").AddComponent<SkinnedMeshRenderer>();
    renderer->SetSharedMesh(mesh);
  }

  Scene scene;
  std::shared_ptr<Mesh> mesh;
  SkinnedMeshRenderer* renderer = nullptr;
};
} // namespace

TEST_F(SkinnedMeshRendererTest, BakeAppliesWeightedOffsetsByHand)
{
  renderer->SetBlendShapeWeight(0, 50.0f);
  renderer->SetBlendShapeWeight(1, 25.0f);
  renderer->SetBlendShapeWeight(2, 100.0f);
  const auto baked = renderer->BakeMesh();
  ASSERT_EQ(baked->vertexCount(), 4u);
  // Vertex 0 gets half of (1, 0, 0) from the first shape, nothing from the second and the full (0,
  // 0, -1) from the third.
  ExpectVec(baked->vertices()[0], Vec3(0, 0, 0) + Vec3(0.5f, 0, 0) + Vec3(0, 0, -1));
  ExpectVec(baked->vertices()[1], Vec3(1, 0, 0) + Vec3(0, 1, 0) + Vec3(0, 0, 1) + Vec3(0, 0, -1));
  ExpectVec(baked->vertices()[2], Vec3(2, 0, -1));
  ExpectVec(baked->vertices()[3], Vec3(3, 0, -1));
  // Normal of vertex 1: (0, 0, -1) + 0.25 * (0, 2, 0), renormalised.
  ExpectVec(baked->normals()[1], glm::normalize(Vec3(0, 0.5f, -1)));
  ExpectVec(baked->normals()[0], Vec3(0, 0, -1));
  EXPECT_EQ(baked->triangles(), mesh->triangles());
  EXPECT_EQ(baked->blendShapeCount(), 0);
  // Bounds come from the deformed vertices: vertex 0 has moved to x = 0.5, and vertex 1 at (1, 1,
  // 0) sets the upper y and z.
  ExpectVec(baked->bounds().min(), {0.5f, 0, -1});
  ExpectVec(baked->bounds().max(), {3, 1, 0});
  // The source mesh is untouched.
  ExpectVec(mesh->vertices()[0], {0, 0, 0});
}

TEST_F(SkinnedMeshRendererTest, BakingIntoTheSameMeshAgainReusesItsStorage)
{
  Mesh target;
  renderer->SetBlendShapeWeight(0, 100.0f);
  renderer->BakeMesh(target);
  // The data pointer shows whether the second bake reallocates. The topology version must hold
  // still when only weights change, while the plain version must rise so that users of the mesh
  // notice new vertices.
  const Vec3* storage = target.vertices().data();
  const auto topology = target.topologyVersion();
  const auto version = target.version();

  renderer->SetBlendShapeWeight(0, 0.0f);
  renderer->SetBlendShapeWeight(1, 100.0f);
  renderer->BakeMesh(target);
  EXPECT_EQ(target.vertices().data(), storage);
  EXPECT_EQ(target.topologyVersion(), topology);
  EXPECT_GT(target.version(), version);
  ExpectVec(target.vertices()[0], {0, 0, 0});
  // Vertex 1 ends at its source position plus (0, 0, 4) alone, so the second bake starts from the
  // source and not from the previous result.
  ExpectVec(target.vertices()[1], {1, 0, 4});

  // A change of the source's topology makes the next bake a full copy.
  const std::vector<Vec2> uvs(4, Vec2(0.5f));
  mesh->SetUVs(uvs);
  renderer->BakeMesh(target);
  EXPECT_GT(target.topologyVersion(), topology);
  EXPECT_EQ(target.uv().size(), 4u);
}

TEST_F(SkinnedMeshRendererTest, WeightsOutsideTheMeshAreRefusedAndOddWeightsSkipped)
{
  LogCapture log;
  renderer->SetBlendShapeWeight(3, 10.0f);
  renderer->SetBlendShapeWeight(-1, 10.0f);
  // The mesh has shapes 0 to 2, so both the index past the end and the negative one are logged,
  // once each.
  EXPECT_EQ(log.Count("blend shape"), 2u);
  EXPECT_TRUE(log.Contains("SkinnedMeshRenderer on 'wound': blend shape 3 does not exist"));
  EXPECT_EQ(renderer->GetBlendShapeWeight(3), 0.0f);

  renderer->SetBlendShapeWeight(0, std::numeric_limits<float>::quiet_NaN());
  renderer->SetBlendShapeWeight(2, 200.0f); // beyond 100 scales on
  const auto baked = renderer->BakeMesh();
  // The NaN weight adds nothing, as otherwise it would spread to the vertex. The weight of 200
  // doubles the offset of -1 to -2.
  ExpectVec(baked->vertices()[0], {0, 0, -2});

  Mesh& source = *mesh;
  source.BakeBlendShapes(renderer->blendShapeWeights(), source);
  EXPECT_TRUE(log.Contains("cannot bake a mesh into itself"));
}

TEST_F(SkinnedMeshRendererTest, DeformedMeshFollowsTheWeights)
{
  const Mesh* deformed = renderer->deformedMesh();
  ASSERT_NE(deformed, nullptr);
  ExpectVec(deformed->vertices()[2], {2, 0, 0});
  renderer->SetBlendShapeWeight(2, 50.0f);
  // The mesh is asked for again after the weight change, and that call returns the new shape.
  deformed = renderer->deformedMesh();
  ExpectVec(deformed->vertices()[2], {2, 0, -0.5f});
  ExpectVec(renderer->bounds().min(), {0, 0, -0.5f});

  // Without a source mesh there is nothing to deform, and a bake leaves the target empty.
  renderer->SetSharedMesh(nullptr);
  EXPECT_EQ(renderer->deformedMesh(), nullptr);
  Mesh target;
  renderer->BakeMesh(target);
  EXPECT_EQ(target.vertexCount(), 0u);
}
