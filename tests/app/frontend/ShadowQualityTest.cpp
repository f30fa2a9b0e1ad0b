#include "app/frontend/ShadowQuality.h"

#include <gtest/gtest.h>

namespace
{
using app::ShadowQuality;
using app::ShadowQualityChooser;

void Feed(ShadowQualityChooser& chooser, double milliseconds, size_t frames)
{
  for (size_t i = 0; i < frames; ++i)
    chooser.AddShadowedFrame(milliseconds);
}

TEST(ShadowQualityChooser, StepsDownOneLevelPerSlowWindowAndStopsAtOff)
{
  ShadowQualityChooser chooser;
  EXPECT_EQ(chooser.quality(), ShadowQuality::High);
  Feed(chooser, 30.0, ShadowQualityChooser::kWindow - 1);
  EXPECT_EQ(chooser.quality(), ShadowQuality::High) << "judged before a whole window";
  Feed(chooser, 30.0, 1);
  EXPECT_EQ(chooser.quality(), ShadowQuality::Low);
  Feed(chooser, 30.0, ShadowQualityChooser::kWindow);
  EXPECT_EQ(chooser.quality(), ShadowQuality::Off);
  Feed(chooser, 30.0, 3 * ShadowQualityChooser::kWindow);
  EXPECT_EQ(chooser.quality(), ShadowQuality::Off);
}

TEST(ShadowQualityChooser, TheMedianDecidesSoAFewSlowFramesKeepTheQuality)
{
  ShadowQualityChooser chooser;
  // A third of the frames far over the budget (a texture upload, a level build), the rest under.
  for (size_t i = 0; i < 4 * ShadowQualityChooser::kWindow; ++i)
    chooser.AddShadowedFrame(i % 3 == 0 ? 80.0 : ShadowQualityChooser::kBudgetMs - 1.0);
  EXPECT_EQ(chooser.quality(), ShadowQuality::High);
}

TEST(ShadowQualityChooser, AForcedQualityStaysAndWordsRoundTrip)
{
  ShadowQualityChooser forced(ShadowQuality::High);
  Feed(forced, 100.0, 5 * ShadowQualityChooser::kWindow);
  EXPECT_EQ(forced.quality(), ShadowQuality::High);
  for (ShadowQuality q : {ShadowQuality::Off, ShadowQuality::Low, ShadowQuality::High})
    EXPECT_EQ(app::ParseShadowQuality(app::ToString(q)), q);
  EXPECT_FALSE(app::ParseShadowQuality("auto").has_value());
  EXPECT_FALSE(app::ParseShadowQuality("HIGH").has_value());
}
} // namespace
