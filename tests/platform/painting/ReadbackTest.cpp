/*
 * Checks copying texture pixels back, both as a request that finishes at the end of the frame and
 * as a direct copy between two textures. A request is polled through done, hasError and data after
 * the scene has stepped, and the outcome switch makes it fail or stay open.
 */
#include "platform/painting/Readback.h"

#include "engine/core/Scene.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

using namespace engine;
using platform::Readback;

TEST(ReadbackTest, ARequestCompletesAtTheEndOfItsFrameWithThePixelsAsTheyAreThen)
{
  Scene scene;
  auto& readback = scene.System<Readback>();
  auto texture = std::make_shared<Texture2D>(4, 4, Color::Black());
  auto request = readback.Request(texture);
  // Changed after the request was made, yet the white pixel must be in the result, as pixels are
  // read at the end of the frame.
  texture->SetPixel(1, 0, Color::White());
  EXPECT_FALSE(request->done());
  scene.Step();
  ASSERT_TRUE(request->done());
  EXPECT_FALSE(request->hasError());
  ASSERT_EQ(request->data().size(), 64u);
  // Byte 4 + 2 is the blue of pixel (1, 0), the white one; byte 2 is the blue of the black pixel
  // (0, 0).
  EXPECT_EQ(request->data()[4 + 2], 255);
  EXPECT_EQ(request->data()[2], 0);
}

TEST(ReadbackTest, TheSwitchesAndAGoneTextureEndRequestsAsFailedOrNever)
{
  // With keepTexture false the test drops its own reference before the frame, and the request must
  // then finish with an error instead of keeping the texture alive.
  struct Case
  {
    const char* name;
    Readback::Outcome outcome;
    bool keepTexture;
    bool done;
    bool error;
  };
  for (const Case& c : {Case{"fail", Readback::Outcome::Fail, true, true, true},
                        Case{"never", Readback::Outcome::NeverFinish, true, false, false},
                        Case{"texture gone", Readback::Outcome::Complete, false, true, true}})
  {
    SCOPED_TRACE(c.name);
    Scene scene;
    auto& readback = scene.System<Readback>();
    readback.outcome = c.outcome;
    auto texture = std::make_shared<Texture2D>(2, 2);
    auto request = readback.Request(texture);
    if (!c.keepTexture)
      texture.reset();
    scene.StepFrames(3);
    EXPECT_EQ(request->done(), c.done);
    EXPECT_EQ(request->hasError(), c.error);
    EXPECT_TRUE(request->data().empty());
  }
}

TEST(ReadbackTest, ReadPixelsCopiesTheRectangleAndLeavesOutWhatFallsOutside)
{
  Texture2D source(4, 4, Color::White());
  source.SetPixel(0, 0, Color(1, 0, 0, 1));
  Texture2D target(4, 4, Color::Black());
  // Shifted by (2, 1), only 2 by 3 of the 16 pixels fit the target. Source (0, 0) lands on (2, 1)
  // and source (1, 2) on (3, 3).
  Readback::ReadPixels(source, 0, 0, 4, 4, target, 2, 1);
  EXPECT_EQ(target.GetPixel(2, 1), Color(1, 0, 0, 1));
  EXPECT_EQ(target.GetPixel(3, 3), Color::White());
  EXPECT_EQ(target.GetPixel(1, 1), Color::Black());
  EXPECT_EQ(target.GetPixel(2, 0), Color::Black());
  Readback::ReadPixels(source, -10, -10, 2, 2, target, 0, 0);
  EXPECT_EQ(target.GetPixel(0, 0), Color::Black());
}
