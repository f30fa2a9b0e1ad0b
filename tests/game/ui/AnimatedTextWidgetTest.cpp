/*
 * Checks how a widget types a label's text out over time: one more character per period, an event
 * at the end of a round, an optional loop and an optional delayed start. Make builds the label and
 * the widget and steps the scene once; Periods then samples the label on the scene clock, counted
 * from the widget's own start time. Both share the widget, label and finished members that Make
 * fills, so a test has to call Make first.
 */
#include "game/ui/AnimatedTextWidget.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace
{
class AnimatedTextWidgetTest : public ::testing::Test
{
protected:
  AnimatedTextWidget& Make(std::string text, float period, bool loop, bool startOnSetUp)
  {
    engine::Object& o = scene.CreateObject("Label");
    o.AddComponent<engine::ui::RectTransform>();
    label = &o.AddComponent<engine::ui::Text>();
    label->text = std::move(text);
    widget = &o.AddComponent<AnimatedTextWidget>();
    widget->timePerCharacter = period;
    widget->loop = loop;
    widget->startOnSetUp = startOnSetUp;
    // Subscribed before the first step, so a finish raised within that step is counted; the
    // zero-period test expects finished to be 1 right after Make.
    connection = widget->OnAnimationFinished.Subscribe([this] { ++finished; });
    scene.Step();
    return *widget;
  }
  // The labels at the middle of each of the first `periods` periods.
  std::vector<std::string> Periods(int periods, float period)
  {
    std::vector<std::string> out;
    // Read anew on each call, so the second call in the loop test measures from the start of the
    // second round.
    const float start = widget->animationStartTime;
    for (int i = 0; i < periods; ++i)
    {
      // Sampling mid-period keeps clear of the boundaries, where float rounding could land on
      // either side: with a period of 0.1, i = 2 waits until 0.25 s.
      while (scene.time().time() - start < (static_cast<float>(i) + 0.5f) * period)
        scene.Step();
      out.push_back(label->text);
    }
    return out;
  }

  engine::Scene scene;
  engine::ui::Text* label = nullptr;
  AnimatedTextWidget* widget = nullptr;
  int finished = 0;
  engine::Connection connection;
};
} // namespace

TEST_F(AnimatedTextWidgetTest, TypesOneCharacterPerPeriodAndFinishesOnePeriodAfterTheLast)
{
  Make("abc", 0.1f, false, true);
  EXPECT_EQ(widget->fullText, "abc");
  EXPECT_EQ(Periods(4, 0.1f), (std::vector<std::string>{"", "a", "ab", "abc"}));
  EXPECT_EQ(finished, 0);
  // The last sample was at about 0.35 s, so this step passes 0.4 s, one period after "abc"
  // appeared.
  scene.StepSeconds(0.1f);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(widget->IsAnimating());
  EXPECT_EQ(widget->currentCharacterIndex, -1);
  EXPECT_EQ(label->text, "abc");
  scene.StepSeconds(0.5f);
  EXPECT_EQ(finished, 1);
}

TEST_F(AnimatedTextWidgetTest, ALoopStartsAgainAndFinishesEveryRound)
{
  Make("ab", 0.1f, true, true);
  EXPECT_EQ(Periods(3, 0.1f), (std::vector<std::string>{"", "a", "ab"}));
  scene.StepSeconds(0.1f);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(widget->IsAnimating());
  EXPECT_EQ(Periods(3, 0.1f), (std::vector<std::string>{"", "a", "ab"}));
  scene.StepSeconds(0.1f);
  EXPECT_EQ(finished, 2);
}

TEST_F(AnimatedTextWidgetTest, WaitsForStartAnimationAndCountsCodePoints)
{
  // Three bytes but two code points: the first two bytes form one UTF-8 character and must never
  // be split.
  Make("\xC3\xA9!", 0.1f, false, false);
  scene.StepSeconds(0.5f);
  EXPECT_EQ(label->text, "");
  EXPECT_FALSE(widget->IsAnimating());
  widget->StartAnimation();
  EXPECT_EQ(Periods(3, 0.1f), (std::vector<std::string>{"", "\xC3\xA9", "\xC3\xA9!"}));
}

TEST_F(AnimatedTextWidgetTest, ANonPositivePeriodShowsTheWholeTextAtOnce)
{
  engine::LogCapture log;
  Make("abc", 0.0f, true, true);
  EXPECT_EQ(label->text, "abc");
  // The loop flag is on, yet there is one finish and no further round.
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(widget->IsAnimating());
  EXPECT_TRUE(log.Contains("timePerCharacter must be positive"));
}
