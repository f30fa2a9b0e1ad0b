/*
 * Checks that a mesh keeps its vertices, triangle indices, uvs and blend shapes consistent with
 * one another as they are set, edited and replaced. Setters report refusal by returning false or
 * -1, and the tests read the captured log to see why. Vertices go in first, since triangles, uvs
 * and blend shapes are checked against the vertex count. Most tests start from one four-corner
 * quad, so expected counts and bounds can be worked out by hand.
 */
#include "engine/geometry/Mesh.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace
{
void ExpectNearMeshVec(const Vec3& actual, const Vec3& expected, float eps = 1e-5f)
{
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

// Corners run lower left, upper left, upper right, lower right. The two triangles share the
// diagonal from corner 0 to corner 2.
const std::vector<Vec3> kQuad{{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
const std::vector<uint32_t> kQuadTriangles{0, 1, 2, 0, 2, 3};
} // namespace

TEST(MeshTest, NormalsFollowTheClockwiseWindingAndBoundsTheVertices)
{
  Mesh mesh("quad");
  ASSERT_TRUE(mesh.SetVertices(kQuad));
  ASSERT_TRUE(mesh.SetTriangles(kQuadTriangles));
  // For triangle 0 the edges from corner 0 are (0, 2, 0) and (2, 2, 0). Their cross product is (0,
  // 0, -4), which normalizes to -z.
  mesh.RecalculateNormals();
  for (const Vec3& n : mesh.normals())
    ExpectNearMeshVec(n, {0, 0, -1}); // clockwise seen from -z faces -z
  ExpectNearMeshVec(mesh.bounds().center, {0, 0, 0});
  ExpectNearMeshVec(mesh.bounds().size(), {2, 2, 0});

  // Writing through EditVertices bypasses SetVertices, so the bounds read next must still take in
  // the moved corner.
  mesh.EditVertices()[2] = {3, 1, 0};
  ExpectNearMeshVec(mesh.bounds().max(), {3, 1, 0});
}

TEST(MeshTest, InconsistentDataIsRefusedWithAMessage)
{
  LogCapture log;
  Mesh mesh("patch");
  ASSERT_TRUE(mesh.SetVertices(kQuad));
  // Four vertices allow indices 0 to 3, so 4 is the first one out of range.
  const std::vector<uint32_t> outOfRange{0, 1, 4};
  const std::vector<uint32_t> notTriangles{0, 1};
  EXPECT_FALSE(mesh.SetTriangles(outOfRange));
  EXPECT_FALSE(mesh.SetTriangles(notTriangles));
  EXPECT_FALSE(mesh.SetTriangles(kQuadTriangles, 1)) << "no second sub-mesh yet";
  ASSERT_TRUE(mesh.SetTriangles(kQuadTriangles));
  // Index 3 is in use by now, so at least four vertices must remain. Before the triangles were
  // set, this call would have had nothing to conflict with.
  const std::vector<Vec3> tooFew(kQuad.begin(), kQuad.begin() + 3);
  EXPECT_FALSE(mesh.SetVertices(tooFew));
  const std::vector<Vec2> wrongUvs(3);
  EXPECT_FALSE(mesh.SetUVs(wrongUvs));
  // A refused call leaves the earlier data in place: still four vertices and two triangles.
  EXPECT_EQ(mesh.vertexCount(), 4u);
  EXPECT_EQ(mesh.triangleCount(), 2u);
  EXPECT_TRUE(log.Contains("Mesh 'patch': triangle index 4 is out of range for 4 vertices"));
  EXPECT_TRUE(log.Contains("Mesh 'patch': 3 vertices are fewer than the triangles use (4)"));
  EXPECT_TRUE(log.Contains("Mesh 'patch': uvs has 3 entries for 4 vertices"));
}

TEST(MeshTest, ChangingTheVertexCountDropsWhatNoLongerFits)
{
  LogCapture log;
  Mesh mesh("strip");
  ASSERT_TRUE(mesh.SetVertices(kQuad));
  const std::vector<Vec2> uvs(4);
  ASSERT_TRUE(mesh.SetUVs(uvs));
  ASSERT_EQ(mesh.AddBlendShape("open", std::vector<Vec3>(4, Vec3(0, 1, 0))), 0);
  const auto topology = mesh.topologyVersion();
  // Growing from 4 to 5 vertices is accepted, but uvs and deltas made for 4 have no entry for the
  // fifth.
  std::vector<Vec3> more = kQuad;
  more.push_back({0, 0, 0});
  ASSERT_TRUE(mesh.SetVertices(more));
  EXPECT_TRUE(mesh.uv().empty());
  EXPECT_EQ(mesh.blendShapeCount(), 0);
  EXPECT_GT(mesh.topologyVersion(), topology);
  EXPECT_TRUE(log.Contains("blend shapes were dropped"));
}

TEST(MeshTest, SubMeshesKeepTheirOwnTriangles)
{
  Mesh mesh;
  ASSERT_TRUE(mesh.SetVertices(kQuad));
  mesh.SetSubMeshCount(2);
  const std::vector<uint32_t> first{0, 1, 2};
  const std::vector<uint32_t> second{0, 2, 3};
  // Sub-mesh 1 is filled before sub-mesh 0, yet the shared index list must follow sub-mesh order.
  // Setting the first three indices afterwards moves the start of sub-mesh 1 to 3.
  ASSERT_TRUE(mesh.SetTriangles(second, 1));
  ASSERT_TRUE(mesh.SetTriangles(first, 0));
  EXPECT_EQ(mesh.triangles(), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(mesh.subMesh(1).indexStart, 3u);
  EXPECT_EQ(std::vector<uint32_t>(mesh.GetTriangles(1).begin(), mesh.GetTriangles(1).end()),
            second);
  mesh.SetSubMeshCount(1);
  EXPECT_EQ(mesh.triangleCount(), 1u);
}

TEST(MeshTest, BlendShapesAreStoredInRunsAndReadBackDense)
{
  Mesh mesh;
  ASSERT_TRUE(mesh.SetVertices(kQuad));
  std::vector<Vec3> dv(4, Vec3(0.0f)), dn(4, Vec3(0.0f));
  dv[1] = {0, 0, 1};
  dn[3] = {1, 0, 0};
  ASSERT_EQ(mesh.AddBlendShape("a", dv, dn), 0);
  // Vertices 1 and 3 move: one run over 1..3, the unmoved vertex 2 bridged.
  ASSERT_EQ(mesh.blendShape(0).runs.size(), 1u);
  EXPECT_EQ(mesh.blendShape(0).runs[0].start, 1u);
  EXPECT_EQ(mesh.blendShape(0).runs[0].count, 3u);
  EXPECT_EQ(mesh.GetBlendShapeIndex("a"), 0);
  EXPECT_EQ(mesh.GetBlendShapeIndex("b"), -1);
  std::vector<Vec3> outV(4), outN(4);
  mesh.GetBlendShapeDeltas(0, outV, outN);
  EXPECT_EQ(outV, dv);
  EXPECT_EQ(outN, dn);

  // Far apart vertices make separate runs.
  std::vector<Vec3> many(40, Vec3(0.0f));
  std::vector<Vec3> bigQuad(40, Vec3(0.0f));
  Mesh big;
  ASSERT_TRUE(big.SetVertices(bigQuad));
  // The gap from 2 to 30 is too wide to bridge. The runs hold 1 and 2 deltas, so the second starts
  // at offset 1 and 3 are stored in total, not 40.
  many[2] = many[30] = many[31] = Vec3(1, 0, 0);
  ASSERT_EQ(big.AddBlendShape("spread", many), 0);
  ASSERT_EQ(big.blendShape(0).runs.size(), 2u);
  EXPECT_EQ(big.blendShape(0).runs[1].start, 30u);
  EXPECT_EQ(big.blendShape(0).runs[1].offset, 1u);
  EXPECT_EQ(big.blendShape(0).vertexCount(), 3u);
  std::vector<Vec3> back(40);
  big.GetBlendShapeDeltas(0, back, {});
  EXPECT_EQ(back, many);

  // Capturing starts here so that the line count covers just the two refusals below: a name
  // already taken and too few deltas.
  LogCapture log;
  EXPECT_EQ(mesh.AddBlendShape("a", dv), -1);
  EXPECT_EQ(mesh.AddBlendShape("short", std::vector<Vec3>(3)), -1);
  EXPECT_EQ(mesh.blendShapeCount(), 1);
  EXPECT_EQ(log.Lines().size(), 2u);
}
