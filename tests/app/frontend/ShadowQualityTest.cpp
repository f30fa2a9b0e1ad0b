/*
 * Drives a quality chooser with made-up frame times and checks the level it reports, so no
 * rendering or real clock is involved. Each frame carries a duration and whether it drew a shadow;
 * a full window of slow frames lowers the level, along a path that depends on that flag. The tests
 * count frames in units of the chooser's own window, so they hold if its length changes.
 */
#include "app/frontend/ShadowQuality.h"

#include <gtest/gtest.h>

namespace
{
using app::ShadowQuality;
using app::ShadowQualityChooser;

void Feed(ShadowQualityChooser& chooser, double milliseconds, size_t frames, bool shadowed = true)
{
  for (size_t i = 0; i < frames; ++i)
    chooser.AddFrame(milliseconds, shadowed);
}

TEST(ShadowQualityChooser, SlowShadowedFramesStepTheShadowDownOneLevelPerWindowToOff)
{
  ShadowQualityChooser chooser;
  EXPECT_EQ(chooser.quality(), ShadowQuality::High);
  Feed(chooser, 30.0, ShadowQualityChooser::kWindow - 1);
  EXPECT_EQ(chooser.quality(), ShadowQuality::High) << "judged before a whole window";
  Feed(chooser, 30.0, 1);
  EXPECT_EQ(chooser.quality(), ShadowQuality::Low);
  Feed(chooser, 30.0, ShadowQualityChooser::kWindow);
  EXPECT_EQ(chooser.quality(), ShadowQuality::Off);
  // Off draws no shadow, so no frame is a shadowed one any more: the shadow levels end there.
  Feed(chooser, 30.0, 3 * ShadowQualityChooser::kWindow);
  EXPECT_EQ(chooser.quality(), ShadowQuality::Off);
}

TEST(ShadowQualityChooser, SlowFramesWithoutAShadowGoToVertexLightsAndStayThere)
{
  // The menu draws no shadow: slow frames there are the lights' cost, which no shadow level
  // lowers.
  ShadowQualityChooser chooser;
  Feed(chooser, 30.0, ShadowQualityChooser::kWindow - 1, false);
  Feed(chooser, 5.0, ShadowQualityChooser::kWindow, true);
  EXPECT_EQ(chooser.quality(), ShadowQuality::High) << "each kind of frame fills its own window";
  // Completes the unshadowed window: kWindow - 1 slow frames came earlier, and the fast shadowed
  // ones between must neither clear nor dilute them.
  Feed(chooser, 30.0, 1, false);
  EXPECT_EQ(chooser.quality(), ShadowQuality::Vertex);
  Feed(chooser, 1.0, 10 * ShadowQualityChooser::kWindow, false);
  EXPECT_EQ(chooser.quality(), ShadowQuality::Vertex) << "never steps back up";

  ShadowQualityChooser fromOff;
  // Two windows of slow shadowed frames go High to Low to Off.
  Feed(fromOff, 30.0, 2 * ShadowQualityChooser::kWindow);
  ASSERT_EQ(fromOff.quality(), ShadowQuality::Off);
  Feed(fromOff, 30.0, ShadowQualityChooser::kWindow, false);
  EXPECT_EQ(fromOff.quality(), ShadowQuality::Vertex);
}

TEST(ShadowQualityChooser, TheMedianDecidesSoAFewSlowFramesKeepTheQuality)
{
  ShadowQualityChooser chooser;
  // A third of the frames far over the budget (a texture upload, a level build), the rest under.
  for (size_t i = 0; i < 4 * ShadowQualityChooser::kWindow; ++i)
  {
    // Per three frames the mean is (80 + 2 * (budget - 1)) / 3, which exceeds any budget below 78
    // ms, so averaging instead of taking the median would lower the quality here.
    chooser.AddFrame(i % 3 == 0 ? 80.0 : ShadowQualityChooser::kBudgetMs - 1.0, true);
    chooser.AddFrame(i % 3 == 0 ? 80.0 : ShadowQualityChooser::kBudgetMs - 1.0, false);
  }
  EXPECT_EQ(chooser.quality(), ShadowQuality::High);
}

TEST(ShadowQualityChooser, AForcedQualityStaysAndWordsRoundTrip)
{
  // High is also the default start, so only passing it explicitly pins the level.
  ShadowQualityChooser forced(ShadowQuality::High);
  Feed(forced, 100.0, 5 * ShadowQualityChooser::kWindow);
  Feed(forced, 100.0, 5 * ShadowQualityChooser::kWindow, false);
  EXPECT_EQ(forced.quality(), ShadowQuality::High);
  for (ShadowQuality q :
       {ShadowQuality::Vertex, ShadowQuality::Off, ShadowQuality::Low, ShadowQuality::High})
    EXPECT_EQ(app::ParseShadowQuality(app::ToString(q)), q);
  // Parsing accepts only exact, case-sensitive level words; "auto" yields no value.
  EXPECT_FALSE(app::ParseShadowQuality("auto").has_value());
  EXPECT_FALSE(app::ParseShadowQuality("HIGH").has_value());
}
} // namespace
