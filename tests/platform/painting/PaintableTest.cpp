/*
 * Paints decals onto a small square and reads the pixels back. A hit given to HandleHitPoint only
 * queues a stamp and returns whether something was there to paint; the texture changes in the next
 * scene.Step, which also raises OnModified. The tests cover activation, stamp size, strength,
 * priority, previews and hits that must be refused.
 */
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "platform/painting/DecalPainter.h"
#include "platform/painting/Painting.h"
#include "support/PaintedSquare.h"

#include <gtest/gtest.h>

using namespace engine;
using platform::DecalPainter;

namespace
{
// The decal looks straight down onto the square.
const Quat kDown = math::LookRotation(math::kDown, math::kForward);

// Pixels are four bytes each, so the walk starts at byte 2, blue, and moves on by 4. Blue serves
// as the mark of paint because a fresh texture has none and a white decal brings it. The
// comparison is strict: threshold 0 counts pixels with the slightest blue, 128 those more than
// about half painted.
int CountBlueAbove(const Texture2D& texture, int threshold)
{
  int count = 0;
  const auto pixels = texture.pixels();
  for (size_t i = 2; i < pixels.size(); i += 4)
    count += pixels[i] > threshold ? 1 : 0;
  return count;
}

// Members are built in the order they are declared, so the scene has to come before the painter,
// whose initializer uses it.
struct PainterFixture : ::testing::Test
{
  Scene scene;
  DecalPainter& painter = scene.CreateObject("Painter").AddComponent<DecalPainter>();

  void SetUp() override
  {
    painter.color = Color::White();
    painter.hardness = 1.0f;
  }
};
} // namespace

TEST_F(PainterFixture, ActivationMakesAFreshUnpaintedTextureAndResetDropsIt)
{
  PaintedSquare square(scene, 32);
  ASSERT_TRUE(square.texture->IsActivated());
  EXPECT_EQ(square.texture->Current()->width(), 32);
  EXPECT_EQ(square.texture->Current()->height(), 32);
  painter.radius = 0.1f;
  // The arguments are the preview flag, the priority, the collider, the hit position, the decal's
  // rotation and the pressure.
  ASSERT_TRUE(painter.HandleHitPoint(false, 0, *square.collider, Vec3(0.0f), kDown, 1.0f));
  scene.Step();
  EXPECT_GT(CountBlueAbove(*square.texture->Current(), 128), 0);

  {
    // Activating twice is not an error that stops anything, it only logs. The capture is limited
    // to this block.
    LogCapture log;
    square.paintable->Activate();
    EXPECT_TRUE(log.Contains("already activated"));
  }
  square.paintable->ResetActivation();
  EXPECT_FALSE(square.paintable->IsActivated());
  // Without activation there is no texture, so the next hit has nothing to paint and is refused.
  EXPECT_EQ(square.texture->Current(), nullptr);
  EXPECT_FALSE(painter.HandleHitPoint(false, 0, *square.collider, Vec3(0.0f), kDown, 1.0f));
  square.paintable->Activate();
  // With threshold 0 a single pixel left from the earlier stamp would fail, so this proves the
  // texture starts afresh.
  EXPECT_EQ(CountBlueAbove(*square.texture->Current(), 0), 0);
}

// The decal keeps its world size: a radius of 0.25 on the unit square covers pi / 16 of it at
// any resolution, centred where the hit was.
TEST_F(PainterFixture, AStampCoversItsWorldAreaAtTheHitPointAtAnyResolution)
{
  for (int width : {64, 256})
  {
    SCOPED_TRACE(width);
    PaintedSquare square(scene, width);
    painter.radius = 0.25f;
    int modified = 0;
    auto connection = square.texture->OnModified.Subscribe(
        [&](bool preview)
        {
          EXPECT_FALSE(preview);
          ++modified;
        });
    // Off-centre: x = 0.2 -> u = 0.7, z = -0.1 -> v = 0.4.
    ASSERT_TRUE(
        painter.HandleHitPoint(false, 0, *square.collider, Vec3(0.2f, 0, -0.1f), kDown, 1.0f));
    EXPECT_EQ(modified, 0) << "stamps paint in the frame's painting pass";
    scene.Step();
    EXPECT_EQ(modified, 1);
    const Texture2D& t = *square.texture->Current();
    const float share =
        static_cast<float>(CountBlueAbove(t, 128)) / static_cast<float>(width * width);
    // At width 64 the expected share of about 0.196 is some 804 of 4096 pixels, and the tolerance
    // allows about 41 pixels for the stepped edge of the circle.
    EXPECT_NEAR(share, 3.14159f / 16.0f, 0.01f);
    // At width 64 this reads pixel (44, 25), at the centre of the stamp. The next probe, at u =
    // 0.1, is 0.6 away from the centre and well outside the radius of 0.25.
    EXPECT_EQ(t.GetPixel(static_cast<int>(0.7f * width), static_cast<int>(0.4f * width)).b, 1.0f);
    EXPECT_EQ(t.GetPixel(static_cast<int>(0.1f * width), static_cast<int>(0.4f * width)).b, 0.0f);
    scene.Step();
    EXPECT_EQ(modified, 1) << "a frame without stamps changes nothing";
  }
}

TEST_F(PainterFixture, PressureAndOpacityScaleTheStrengthAndZeroPaintsNothing)
{
  PaintedSquare square(scene, 16);
  painter.radius = 0.2f;
  painter.opacity = 0.5f;
  ASSERT_TRUE(painter.HandleHitPoint(false, 0, *square.collider, Vec3(0.0f), kDown, 1.0f));
  scene.Step();
  // White at opacity 0.5 and pressure 1 over a blue of 0 gives 0.5; the tolerance covers rounding
  // to a byte.
  EXPECT_NEAR(square.texture->Current()->GetPixel(8, 8).b, 0.5f, 0.01f);
  EXPECT_FALSE(painter.HandleHitPoint(false, 0, *square.collider, Vec3(0.0f), kDown, 0.0f));
}

TEST_F(PainterFixture, HigherPriorityPaintsLastWhateverTheCallOrder)
{
  PaintedSquare square(scene, 16);
  painter.radius = 0.2f;
  painter.color = Color(1, 0, 0, 1);
  // Red is queued first but has the higher priority 2, so it must cover the green of priority 1.
  // Painting in call order would leave green.
  painter.HandleHitPoint(false, 2, *square.collider, Vec3(0.0f), kDown, 1.0f);
  painter.color = Color(0, 1, 0, 1);
  painter.HandleHitPoint(false, 1, *square.collider, Vec3(0.0f), kDown, 1.0f);
  scene.Step();
  EXPECT_EQ(square.texture->Current()->GetPixel(8, 8), Color(1, 0, 0, 1));
}

TEST_F(PainterFixture, APreviewShowsForOneFrameAndNeverChangesTheTexture)
{
  PaintedSquare square(scene, 16);
  painter.radius = 0.2f;
  std::vector<bool> events;
  auto connection = square.texture->OnModified.Subscribe([&](bool p) { events.push_back(p); });
  painter.HandleHitPoint(true, 0, *square.collider, Vec3(0.0f), kDown, 1.0f);
  scene.Step();
  EXPECT_EQ(CountBlueAbove(*square.texture->Current(), 0), 0);
  EXPECT_GT(CountBlueAbove(*square.texture->PreviewTexture(), 128), 0);
  scene.Step();
  // Once a frame passes without a preview stamp, the preview falls back to the very same texture
  // object as the current one.
  EXPECT_EQ(square.texture->PreviewTexture(), square.texture->Current());
  EXPECT_EQ(events, (std::vector<bool>{true, true}));
}

TEST_F(PainterFixture, OnlyActivatedMeshesUnderThePointArePainted)
{
  PaintedSquare square(scene, 16);
  // Off the square, and looking along the surface.
  EXPECT_FALSE(painter.HandleHitPoint(false, 0, *square.collider, Vec3(2, 0, 0), kDown, 1.0f));
  EXPECT_FALSE(painter.HandleHitPoint(false, 0, *square.collider, Vec3(0.0f),
                                      math::LookRotation(math::kRight), 1.0f));
  // A mesh collider without a Paintable.
  Object& plain = scene.CreateObject("Plain");
  auto& plainCollider = plain.AddComponent<MeshCollider>();
  // Shares the square's mesh, so the missing Paintable is the only reason for the refusal.
  plainCollider.SetSharedMesh(square.collider->sharedMesh());
  EXPECT_FALSE(painter.HandleHitPoint(false, 0, plainCollider, Vec3(0.0f), kDown, 1.0f));
  // Gives a stamp that was queued in spite of a false return the chance to show up in the pixels.
  scene.Step();
  EXPECT_EQ(CountBlueAbove(*square.texture->Current(), 0), 0);
}
