/*
 * Checks how renderers share materials and meshes until a private copy is asked for, and how
 * bounds, line points and texture pixels are worked out. The shared accessors hand out the common
 * object, while material(), materials() and mesh() copy it on first use and keep the copy in its
 * place, so later edits stay with one renderer.
 */
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>
#include <memory>

using namespace engine;

TEST(RendererTest, InstanceMaterialIsCopiedOnceAndLeavesTheSharedOneAlone)
{
  Scene scene;
  auto skin = std::make_shared<Material>("Skin", Color(0.8f, 0.6f, 0.5f));
  skin->mainTexture = std::make_shared<Texture2D>(2, 2);
  auto& a = scene.CreateObject("a").AddComponent<MeshRenderer>();
  auto& b = scene.CreateObject("b").AddComponent<MeshRenderer>();
  a.SetSharedMaterial(skin);
  b.SetSharedMaterial(skin);

  // A shared change shows on both.
  skin->color = Color::Red();
  EXPECT_EQ(b.sharedMaterial()->color, Color::Red());

  // The first call swaps a copy into slot 0, and from then on sharedMaterial() returns that copy
  // too. Only the material is copied; its texture pointer still leads to the same texture.
  auto own = a.material();
  EXPECT_NE(own, skin);
  EXPECT_EQ(own->name, "Skin (Instance)");
  EXPECT_EQ(own->mainTexture, skin->mainTexture) << "the texture stays shared";
  EXPECT_EQ(a.material(), own) << "copied once";
  EXPECT_EQ(a.sharedMaterial(), own);
  EXPECT_TRUE(a.IsInstance(0));
  own->color = Color::Blue();
  EXPECT_EQ(skin->color, Color::Red());
  EXPECT_EQ(b.sharedMaterial()->color, Color::Red());

  // Assigning again drops the copy.
  a.SetSharedMaterial(skin);
  EXPECT_FALSE(a.IsInstance(0));
  EXPECT_EQ(a.sharedMaterial(), skin);

  auto& bare = scene.CreateObject("bare").AddComponent<MeshRenderer>();
  EXPECT_EQ(bare.sharedMaterial(), nullptr);
  // Asking a renderer without materials for its own one creates it, which also fills the first
  // slot.
  ASSERT_NE(bare.material(), nullptr);
  EXPECT_EQ(bare.sharedMaterials().size(), 1u);
}

TEST(RendererTest, MaterialsCopiesEverySlot)
{
  Scene scene;
  auto m0 = std::make_shared<Material>("m0");
  auto m1 = std::make_shared<Material>("m1");
  auto& r = scene.CreateObject("r").AddComponent<MeshRenderer>();
  r.SetSharedMaterials({m0, m1});
  const auto& own = r.materials();
  ASSERT_EQ(own.size(), 2u);
  EXPECT_NE(own[0], m0);
  EXPECT_NE(own[1], m1);
  EXPECT_EQ(own[1]->name, "m1 (Instance)");
}

TEST(RendererTest, MeshRendererGivesItsOwnMeshOnRequestAndWorldBounds)
{
  Scene scene;
  auto shared = std::make_shared<Mesh>("box");
  const std::vector<Vec3> v{{-1, -1, -1}, {1, 1, 1}};
  shared->SetVertices(v);
  auto& r = scene.CreateObject("r").AddComponent<MeshRenderer>();
  r.SetSharedMesh(shared);
  r.transform().SetPosition({10, 0, 0});
  r.transform().SetLocalScale({2, 1, 1});
  // The local box runs from -1 to 1, so a scale of 2 in x gives a size of 4, 2, 2 around the new
  // position.
  EXPECT_EQ(r.bounds().center, Vec3(10, 0, 0));
  EXPECT_EQ(r.bounds().size(), Vec3(4, 2, 2));
  auto own = r.mesh();
  EXPECT_NE(own, shared);
  EXPECT_EQ(r.mesh(), own);
  own->EditVertices()[0] = {-5, -1, -1};
  EXPECT_EQ(shared->vertices()[0], Vec3(-1, -1, -1));
}

TEST(RendererTest, LineRendererPositionsAndBounds)
{
  Scene scene;
  LogCapture log;
  auto& line = scene.CreateObject("staple").AddComponent<LineRenderer>();
  line.SetPositionCount(2);
  line.SetPosition(0, {0, 0, 0});
  line.SetPosition(1, {1, 2, 0});
  // A count of 2 allows positions 0 and 1. A write to 2 is logged and dropped, and reading it
  // gives zero.
  line.SetPosition(2, {5, 5, 5});
  EXPECT_TRUE(log.Contains("LineRenderer on 'staple': position 2 is out of range (count 2)"));
  EXPECT_EQ(line.GetPosition(1), Vec3(1, 2, 0));
  EXPECT_EQ(line.GetPosition(2), Vec3(0, 0, 0));
  line.startWidth = line.endWidth = 0.2f;
  // The points span 2 in y and the width of 0.2 adds 0.1 at either end, giving 2.2.
  EXPECT_NEAR(line.bounds().size().y, 2.2f, 1e-5f);

  line.useWorldSpace = false;
  line.transform().SetPosition({0, 10, 0});
  // Without world space the points are local to the object: (1, 2, 0) moved by (0, 10, 0).
  EXPECT_EQ(line.GetWorldPosition(1), Vec3(1, 12, 0));
}

TEST(RendererTest, TexturePixelsAreBottomRowFirst)
{
  Texture2D tex(2, 2, Color::Black());
  tex.SetPixel(1, 0, Color(1, 0.5f, 0, 1));
  // Pixels take four bytes each with row 0 first, so pixel (1, 0) starts at byte 4. Its green of
  // 0.5 is 127.5 of 255, stored as 128.
  EXPECT_EQ(tex.pixels()[4], 255);
  EXPECT_EQ(tex.pixels()[5], 128);
  EXPECT_NEAR(tex.GetPixel(1, 0).g, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(tex.GetPixel(5, -3), tex.GetPixel(1, 0)) << "clamped to the edge";
  tex.SetPixel(2, 0, Color::White()); // ignored
  EXPECT_EQ(tex.pixels().size(), 16u);
}
