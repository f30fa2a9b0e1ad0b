/*
 * Rubs a strip of dirt in a test scene with scripted touches and checks how the clean-up stage
 * paints it, measures the cleaned share through pixel read-backs, vibrates, reports progress and
 * finishes. A scene test calls Build, then StartAndPlace, then scripts touches, which take effect
 * as frames are stepped. The stage's signals land in the fixture's counters and lists, while the
 * read-back system's outcome is switched between steps to make measurements hang or fail. The
 * final test needs no scene and feeds hand-made pixel buffers straight to the share calculation.
 */
#include "game/stages/CleanUpGameplayStage.h"

#include "content/DirtBuilder.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "game/stages/CleanUpSettings.h"
#include "game/stages/StageTestScene.h"
#include "platform/painting/PaintableTexture.h"
#include "platform/painting/Readback.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
using engine::Vec2;
using engine::Vec3;

// What a test can vary before the scene exists; the dirt colour defaults to the content's own, so
// plain Build() tests the dirt as it is defined there.
struct Options
{
  bool asyncReadback = true;
  engine::Color dirtColor = content::DirtDefinition{}.color;
};

class CleanUpGameplayStageTest : public ::testing::Test
{
protected:
  // May be called again within one test, but the counters and lists outlive the scene, so the
  // caller clears them between passes.
  void Build(Options options = {})
  {
    // The old scene is destroyed before its successor is constructed, so two never exist together.
    world.reset();
    world = std::make_unique<stage_test::StageScene>();
    engine::Scene& scene = *world->scene;
    // Chosen before the stage starts, so that its baseline measurement already uses this kind of
    // read-back.
    scene.System<platform::Readback>().asyncSupported = options.asyncReadback;
    settings = world->settings.Of<CleanUpSettings>();
    dirtDefinition.color = options.dirtColor;
    dirt = &content::BuildDirt(scene, &world->level->object(), dirtDefinition, {},
                               world->settings.Layer("Dirt"));
    dirt->transform().SetPosition(world->wound->transform().position());
    dirt->transform().SetRotation(world->wound->transform().rotation());
    // The gameplay must hold the dirt before StartAndPlace prepares the stage with it.
    world->level->gameplays.front().dirtRenderer = dirt;
    stage = content::BuildStage<CleanUpGameplayStage>(scene, nullptr, world->settings);
    ASSERT_NE(stage, nullptr);
    scene.AwakePending();
    connections += stage->OnStageFinished.Subscribe([this](BaseGameplayStage&) { ++finished; });
    connections += stage->OnProgressChanged.Subscribe([this](float p) { progress.push_back(p); });
    connections += stage->OnVibrationRequested.Subscribe(
        [this](HapticPattern) { vibrationTimes.push_back(world->scene->time().time()); });
  }
  // Steps until the stage reports itself placed, for 120 frames at most, so a stage that never
  // arrives fails the test instead of hanging it.
  void StartAndPlace(bool isCorrect = true)
  {
    world->Prepare(*stage);
    world->Start(*stage, isCorrect);
    for (int i = 0; i < 120 && !stage->IsPlaced(); ++i)
      world->Step();
    ASSERT_TRUE(stage->IsPlaced());
  }
  // Where to touch so that the stage's ray (offset by cleanerOffset) meets `point`.
  Vec2 TouchFor(const Vec3& point) const
  {
    const float h = static_cast<float>(world->scene->System<engine::Screen>().height());
    // The offset is scaled by the screen height on both axes. Taking it away here cancels the
    // stage adding it, so the ray, not the finger, meets the point.
    return world->ScreenOf(point) - Vec2(settings.cleanerOffset) * h;
  }
  // A point of the dirt: `along` and `across` in shares of its half length and half width.
  Vec3 DirtPoint(float along, float across) const
  {
    // With along -0.5 and across 0 this is a quarter of the dirt's length from its centre, on the
    // centre line, lifted slightly above the wound.
    return world->WoundPoint(along * dirtDefinition.length * 0.5f,
                             across * dirtDefinition.width * 0.5f) +
           Vec3(0.0f, 0.002f, 0.0f);
  }
  // Rubs back and forth over the whole dirt, row after row, `step` world units a frame.
  void ScriptRubbing(float step = 0.005f)
  {
    // Rows lie one decal radius apart, so neighbouring strokes overlap. The screen positions are
    // computed now, not during playback, so the camera has to be in its final place already.
    const float r = settings.decalRadius;
    const float halfWidth = dirtDefinition.width * 0.5f;
    const float halfLength = dirtDefinition.length * 0.5f - 0.005f;
    auto& touches = *world->touches;
    bool forward = true;
    bool pressed = false;
    for (float z = -halfWidth + r * 0.5f; z < halfWidth; z += r)
    {
      const float from = forward ? -halfLength : halfLength;
      const float to = -from;
      // Rounding up keeps the stride at or below `step`: a 0.196 row at 0.005 gives 39.2, hence 40
      // strides and 41 touch positions.
      const int frames = static_cast<int>(std::ceil(std::abs(to - from) / step));
      for (int i = 0; i <= frames; ++i)
      {
        const float x = from + (to - from) * static_cast<float>(i) / static_cast<float>(frames);
        // The last row can fall closer to the edge than half a radius; the clamp pulls it back to
        // the same margin the first row has.
        const Vec2 p = TouchFor(world->WoundPoint(x, std::min(z, halfWidth - r * 0.5f)));
        // One press serves the whole script: the finger stays down from row to row and lifts after
        // the last.
        if (!pressed)
          touches.Press(p);
        else
          touches.Move(p);
        pressed = true;
        touches.Wait(1);
      }
      forward = !forward;
    }
    touches.Release();
  }
  // The limit matches the 4000 frames allowed by the loops that step a rubbing script by hand.
  void PlayTouches() { world->PlayTouches(4000); }
  int PendingReadbacks() const { return world->scene->System<platform::Readback>().PendingCount(); }

  std::unique_ptr<stage_test::StageScene> world;
  // A copy: changing it alters the touch helpers but reaches the stage only when assigned to
  // stage->settings.
  CleanUpSettings settings;
  content::DirtDefinition dirtDefinition;
  engine::Object* dirt = nullptr;
  CleanUpGameplayStage* stage = nullptr;
  engine::Connections connections;
  int finished = 0;
  std::vector<float> progress;
  // Scene times, not a count, so that the gaps between vibrations can be checked.
  std::vector<float> vibrationTimes;
};

TEST_F(CleanUpGameplayStageTest, RubbingOverTheDirtCleansItAndFinishesOnceAtTheRawThreshold)
{
  for (bool async : {true, false})
  {
    SCOPED_TRACE(async ? "asynchronous read-back" : "synchronous read-back");
    Build({.asyncReadback = async});
    finished = 0;
    progress.clear();
    vibrationTimes.clear();
    StartAndPlace();
    EXPECT_FLOAT_EQ(stage->FirstPaintPercentage(), 0.0f);
    ScriptRubbing();
    float lastShare = 0.0f;
    bool rose = false;
    // Stops at the finishing frame, so the checks below see the state the stage finished in.
    // `rose` is needed because a share stuck at one value would also pass the never-falls check.
    for (int i = 0; i < 4000 && !world->touches->IsIdle() && finished == 0; ++i)
    {
      world->Step();
      rose = rose || stage->PaintPercentage() > lastShare;
      EXPECT_GE(stage->PaintPercentage(), lastShare) << "frame " << i;
      lastShare = stage->PaintPercentage();
    }
    EXPECT_TRUE(rose);
    ASSERT_EQ(finished, 1);
    EXPECT_GE(stage->PaintPercentage(), CleanUpGameplayStage::kFullyPainted);
    EXPECT_TRUE(stage->IsFullyPainted());
    EXPECT_FALSE(dirt->activeSelf()) << "the cleaned dirt is hidden";
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_FALSE(vibrationTimes.empty());
    // What the dirt shows is the painted texture.
    auto* renderer = dirt->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(renderer->sharedMaterial()->mainTexture, stage->GetPaintableTexture()->Current());
  }
}

TEST_F(CleanUpGameplayStageTest, RubbingVibratesAtMostOncePerHapticInterval)
{
  Build();
  settings.hapticInterval = 0.25f;
  stage->settings = settings;
  StartAndPlace();
  ScriptRubbing();
  PlayTouches();
  // More than two vibrations give at least two gaps to compare; with fewer the loop could pass
  // while proving little.
  ASSERT_GT(vibrationTimes.size(), 2u);
  for (size_t i = 1; i < vibrationTimes.size(); ++i)
    EXPECT_GE(vibrationTimes[i] - vibrationTimes[i - 1], 0.25f - 1e-4f) << "vibration " << i;
}

TEST_F(CleanUpGameplayStageTest, AStillFingerNeitherPaintsNorMeasuresButTheCottonFollowsIt)
{
  Build();
  StartAndPlace();
  // The baseline has to be over first, or its own read-back would trip the per-frame checks below.
  world->Step(3); // the baseline measurement is done
  ASSERT_FALSE(stage->IsMeasuring());
  const auto revision = stage->GetPaintableTexture()->Current()->revision();
  // Five pixels a frame is still "still".
  const Vec2 start = TouchFor(DirtPoint(-0.5f, 0.0f));
  world->touches->Press(start);
  for (int i = 1; i <= 20; ++i)
  {
    world->touches->Wait(1);
    world->touches->Move(start + Vec2(5.0f * static_cast<float>(i), 0.0f));
  }
  // The finger rests at its last position, 20 x 5 = 100 pixels from the start, while the cotton
  // catches up.
  world->touches->Wait(30);
  world->touches->Release();
  const Vec3 cottonBefore = stage->cottonTransform->transform().position();
  // Sixty frames cover the 50 the script waits, 20 moving and 30 resting.
  for (int i = 0; i < 60 && !world->touches->IsIdle(); ++i)
  {
    world->Step();
    EXPECT_FALSE(stage->IsMeasuring()) << "frame " << i;
    EXPECT_EQ(PendingReadbacks(), 0);
  }
  EXPECT_FLOAT_EQ(stage->PaintPercentage(), 0.0f);
  EXPECT_EQ(stage->GetPaintableTexture()->Current()->revision(), revision);
  const Vec3 cottonAfter = stage->cottonTransform->transform().position();
  EXPECT_GT(glm::length(cottonAfter - cottonBefore), 0.01f);
  // It came to rest under the ray through the finger's last position.
  const Vec2 lastTouch = start + Vec2(100.0f, 0.0f);
  // TouchFor turns the cotton's place back into the finger position that would aim at it, so the
  // comparison is in pixels and includes the cleaner offset.
  EXPECT_LT(glm::length(TouchFor(cottonAfter) - lastTouch), 3.0f);
}

TEST_F(CleanUpGameplayStageTest, TheWrongStageMovesTheCottonButNeverPaintsMeasuresOrReports)
{
  Build();
  StartAndPlace(false);
  world->Step(3);
  // Taken after the start, as progress is cleared here, so that a difference later can come only
  // from the rubbing.
  const auto revision = stage->GetPaintableTexture()->Current()->revision();
  progress.clear();
  const Vec3 cottonBefore = stage->cottonTransform->transform().position();
  ScriptRubbing();
  for (int i = 0; i < 4000 && !world->touches->IsIdle(); ++i)
  {
    world->Step();
    EXPECT_FALSE(stage->IsMeasuring());
  }
  EXPECT_EQ(stage->GetPaintableTexture()->Current()->revision(), revision);
  EXPECT_FLOAT_EQ(stage->PaintPercentage(), 0.0f);
  EXPECT_TRUE(progress.empty());
  EXPECT_TRUE(vibrationTimes.empty());
  EXPECT_EQ(finished, 0);
  EXPECT_GT(glm::length(stage->cottonTransform->transform().position() - cottonBefore), 0.05f);
}

TEST_F(CleanUpGameplayStageTest, AMeasurementAskedForWhileOneRunsIsDroppedAndAStuckOneTimesOut)
{
  Build();
  StartAndPlace();
  world->Step(3);
  // Switched after the baseline has finished; earlier, the baseline itself would hang.
  world->scene->System<platform::Readback>().outcome = platform::Readback::Outcome::NeverFinish;
  ScriptRubbing();
  world->Step(5);
  EXPECT_TRUE(stage->IsMeasuring());
  EXPECT_EQ(PendingReadbacks(), 1) << "rubbing frames during a measurement start none";
  // 0.5 s later the stuck request is given up and the next rubbing frame asks again.
  world->Step(30);
  // The abandoned request never finishes and so stays in the count: one stuck plus one new makes
  // two.
  EXPECT_EQ(PendingReadbacks(), 2);
  EXPECT_FLOAT_EQ(stage->PaintPercentage(), 0.0f) << "an abandoned measurement gives no value";
}

TEST_F(CleanUpGameplayStageTest, AFailedReadBackIsLoggedAndKeepsTheLastValue)
{
  Build();
  StartAndPlace();
  ScriptRubbing();
  // Waits for a share well above zero, so that a failure resetting the value to 0 could not pass
  // as keeping it.
  for (int i = 0; i < 400 && stage->PaintPercentage() < 0.2f; ++i)
    world->Step();
  const float measured = stage->PaintPercentage();
  ASSERT_GE(measured, 0.2f);
  engine::LogCapture log;
  world->scene->System<platform::Readback>().outcome = platform::Readback::Outcome::Fail;
  world->Step(40);
  EXPECT_GT(log.Count("GPU Readback error!"), 1u) << "each rubbing frame tries again";
  EXPECT_FLOAT_EQ(stage->PaintPercentage(), measured);
  EXPECT_EQ(finished, 0);
}

TEST_F(CleanUpGameplayStageTest, DirtAlreadyCleanFinishesOnTheFirstUpdateAfterItsBaseline)
{
  // White dirt counts as clean from the start, so the baseline is 1 and no range is left to
  // normalise over. No touch is scripted: the finish comes from the measurement alone.
  Build({.dirtColor = engine::Color::White()});
  StartAndPlace();
  world->Step(3);
  EXPECT_FLOAT_EQ(stage->FirstPaintPercentage(), 1.0f);
  EXPECT_FLOAT_EQ(stage->GetNormalizedPercentage(), 1.0f) << "never NaN";
  EXPECT_EQ(finished, 1);
  for (float p : progress)
    EXPECT_FALSE(std::isnan(p));
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

TEST(CleanUpPixelSamplingTest, EveryFourthTexelInBothDirectionsIsSampledByItsBlueByte)
{
  struct Case
  {
    const char* name;
    int width;
    std::vector<std::pair<int, int>> painted; // texels (x, y) with blue 255
    uint8_t blue;                             // blue of the others
    float share;
  };
  // At width 8 the samples sit at 0 and 4 on both axes, four in all, so painting (4, 0) gives 1/4.
  // Blue 128 still counts as dirty and 129 as clean. Width 6 also samples 0 and 4, so the divisor
  // must be the four samples taken, not 36 / 16.
  const std::vector<Case> cases = {
      {"all dirty", 8, {}, 128, 0.0f},
      {"all clean", 8, {}, 129, 1.0f},
      {"one sample of four", 8, {{4, 0}}, 0, 0.25f},
      {"between the samples", 8, {{1, 1}, {3, 5}, {7, 7}}, 0, 0.0f},
      {"a side not a multiple of four", 6, {{4, 4}}, 0, 0.25f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> buffer(static_cast<size_t>(c.width * c.width * 4), 0);
    // Four bytes a texel with blue at offset 2: texel (4, 0) has its blue at byte 18.
    for (size_t i = 2; i < buffer.size(); i += 4)
      buffer[i] = c.blue;
    for (auto [x, y] : c.painted)
      buffer[static_cast<size_t>((x + y * c.width) * 4 + 2)] = 255;
    EXPECT_FLOAT_EQ(CleanUpGameplayStage::CheckPixelDataForFullPaint(buffer, c.width), c.share);
  }
  // An empty buffer gives 0 even when the width promises texels, and a zero width gives 0 rather
  // than a division by no samples.
  EXPECT_FLOAT_EQ(CleanUpGameplayStage::CheckPixelDataForFullPaint({}, 8), 0.0f);
  EXPECT_FLOAT_EQ(CleanUpGameplayStage::CheckPixelDataForFullPaint({}, 0), 0.0f);
}
} // namespace
