/*
 * Builds the real UI at several portrait screen sizes and checks where the elements land in
 * pixels, and that the objects can be found by name. SetUp builds once, then applies the size
 * parameter, and RectOf reads the resulting screen rectangles.
 */
#include "UIFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "game/ui/FinishPanel.h"
#include "game/ui/GameplayPanel.h"
#include "game/ui/GoldPanel.h"
#include "game/ui/MenuPanel.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/UIManager.h"

using namespace ui_test;

namespace
{
class UIBuilderTest : public UIFixture, public ::testing::WithParamInterface<engine::Vec2>
{
protected:
  void SetUp() override
  {
    Build();
    // The size is set after the UI exists and one frame is run before any rectangle is read.
    scene->System<engine::ui::UISystem>().SetScreenSize(GetParam());
    scene->Step();
    screen = GetParam();
  }
  engine::ui::Rect RectOf(const engine::Component& c) const
  {
    return c.object().GetComponent<engine::ui::RectTransform>()->ScreenRect();
  }
  bool OnScreen(const engine::ui::Rect& r) const
  {
    return r.xMin() >= 0.0f && r.yMin() >= 0.0f && r.xMax() <= screen.x && r.yMax() <= screen.y;
  }
  engine::Vec2 screen{0.0f};
};
} // namespace

TEST_P(UIBuilderTest, APortraitPhoneLayoutWithLargeButtonsCounterTopRightAndBarAtTheTop)
{
  // The canvas is 720 units wide: a 1080 pixel screen gives 1.5, so a height of 100 units must be
  // at least 150 pixels.
  const float unit = screen.x / 720.0f; // pixels per canvas unit
  const auto play = RectOf(*ui.playButton);
  const auto claim = RectOf(*ui.nextLevelButton);
  const auto multiplied = RectOf(*ui.coinMultiplierButton);
  for (const auto& r : {play, claim, multiplied})
  {
    EXPECT_TRUE(OnScreen(r));
    EXPECT_GE(r.height, 100.0f * unit) << "large enough for a thumb";
    // Screen y grows upwards, so the lower half has the smaller values.
    EXPECT_LT(r.center().y, screen.y * 0.5f) << "in the lower half, under the thumb";
    EXPECT_NEAR(r.center().x, screen.x * 0.5f, 1.0f);
  }
  EXPECT_GE(multiplied.yMin(), claim.yMax()) << "the two claims do not overlap";

  const auto counter = RectOf(*ui.goldPanel);
  EXPECT_TRUE(OnScreen(counter));
  EXPECT_GT(counter.xMin(), screen.x * 0.5f);
  EXPECT_GT(counter.yMin(), screen.y * 0.85f);

  const auto bar = RectOf(*ui.gameplayPanel->progressBar);
  EXPECT_TRUE(OnScreen(bar));
  EXPECT_GT(bar.yMin(), screen.y * 0.8f);
}

TEST_P(UIBuilderTest, TheBotFindsTheButtonsByName)
{
  for (const char* name : {"PlayButton", "NextLevelButton", "CoinMultiplierButton",
                           "DisclaimerCloseButton", "DisclaimerLinkButton"})
  {
    const engine::Object* o = scene->Find(name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_NE(o->GetComponent<engine::ui::Button>(), nullptr) << name;
  }
  // Finding some button is not enough: the name must lead to the very component the builder
  // returned.
  EXPECT_EQ(scene->Find("PlayButton")->GetComponent<engine::ui::Button>(), ui.playButton.Get());
  EXPECT_EQ(scene->Find("UICanvas")->GetComponent<UIManager>(), ui.uiManager.Get());
}

// The first two sizes share one shape at different scales; the third is as wide as the second but
// taller, which tests the vertical anchoring.
INSTANTIATE_TEST_SUITE_P(Screens, UIBuilderTest,
                         ::testing::Values(engine::Vec2(720.0f, 1280.0f),
                                           engine::Vec2(1080.0f, 1920.0f),
                                           engine::Vec2(1080.0f, 2340.0f)));
