/*
 * Checks the in-game panel: the stage counters, the progress bar with its flash on completion, and
 * the tool selector. Set-up stops at the menu and StartLevel enters the three-stage level, so a
 * test can change the panel before entry. Progress is raised directly on the stages' events, while
 * the selector is driven by taps and checked against which stage runs.
 */
#include "game/ui/GameplayPanel.h"

#include "UIFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ui/OperationToolItem.h"
#include "game/ui/OperationToolsWidget.h"

using namespace ui_test;

namespace
{
class GameplayPanelTest : public UIFixture
{
protected:
  void SetUp() override
  {
    AddLevel(55, {{"StageA", "StageB", "StageC"}});
    Build();
    StartToMenu();
    panel = ui.gameplayPanel.Get();
  }

  void StartLevel()
  {
    Tap(*ui.playButton);
    ASSERT_TRUE(StepUntil(GameState::Gameplay));
  }
  std::string Current() const { return panel->currentStageText->text; }
  std::string Next() const { return panel->nextStageText->text; }
  float Fill() const { return panel->fillBar->fillAmount(); }

  GameplayPanel* panel = nullptr;
};
} // namespace

TEST_F(GameplayPanelTest, EveryEntryStartsTheCountersAtOneAndTwoWithAnEmptyBar)
{
  // Stale values put in before entry, so the test fails if entering the level does not reset them.
  panel->currentStageText->text = "7";
  panel->fillBar->SetFillAmount(0.4f);
  StartLevel();
  EXPECT_EQ(Current(), "1");
  EXPECT_EQ(Next(), "2");
  EXPECT_EQ(Fill(), 0.0f);
}

TEST_F(GameplayPanelTest, StageProgressFillsTheBarAndACompletedStageAdvancesTheCounters)
{
  StartLevel();
  stages[0]->OnProgressChanged.Invoke(0.25f);
  EXPECT_EQ(Fill(), 0.25f);
  EXPECT_EQ(Current(), "1");

  stages[0]->OnProgressChanged.Invoke(1.0f);
  EXPECT_EQ(Current(), "2");
  EXPECT_EQ(Next(), "3");
  EXPECT_TRUE(panel->IsFlashing());
  EXPECT_EQ(Fill(), 1.0f);
  // With the time scale at zero, a flash on scaled time would never end.
  scene->time().SetTimeScale(0.0f);
  scene->StepSeconds(0.55f);
  EXPECT_FALSE(panel->IsFlashing()) << "the flash runs in real time";
  EXPECT_EQ(Fill(), 0.0f);

  // Each report of 1.0 moves both counters on by one: from 2 and 3 to 3 and 4, then to 4 and 5.
  stages[1]->OnProgressChanged.Invoke(1.0f);
  stages[2]->OnProgressChanged.Invoke(1.0f);
  EXPECT_EQ(Current(), "4");
  EXPECT_EQ(Next(), "5") << "next - 1 = 3 does not exceed the 3 stages";
  // A repeated report from the last stage advances the count once more, which takes the next label
  // past the end.
  stages[2]->OnProgressChanged.Invoke(1.0f);
  EXPECT_EQ(Next(), "") << "next - 1 = 4 exceeds the 3 stages";
}

TEST_F(GameplayPanelTest, AFlashCutShortByTheNextEndsWithTheBarsOwnColourAndScale)
{
  StartLevel();
  // Taken before any flash, as the reference for the end state. The second flash starts 0.1 s into
  // the first, so one that remembered the bar's look at its own start would restore a half-flashed
  // colour or scale.
  const engine::Color own = panel->fillBar->color;
  const engine::Vec3 scale = panel->fillBar->transform().localScale();
  stages[0]->OnProgressChanged.Invoke(1.0f);
  scene->StepSeconds(0.1f);
  stages[1]->OnProgressChanged.Invoke(1.0f);
  scene->StepSeconds(0.6f);
  EXPECT_EQ(panel->fillBar->color, own);
  EXPECT_EQ(panel->fillBar->transform().localScale(), scale);
}

TEST_F(GameplayPanelTest, TheToolSelectorShowsTheLevelsToolsAndSelectsAStage)
{
  StartLevel();
  OperationToolsWidget& widget = *panel->operationToolsWidget;
  const auto items = widget.Items();
  ASSERT_EQ(items.size(), stages.size());
  EXPECT_EQ(items[1]->toolName->text, "StageBTool");
  EXPECT_EQ(items[1]->toolActivatedImage->sprite.name, "StageBIconOn");
  // The first stage has to be running before the taps, so that the switch away from it can be
  // seen.
  scene->StepSeconds(2.1f);
  ASSERT_TRUE(stages[0]->IsActive());

  Tap(*items[1]);
  EXPECT_TRUE(items[1]->Toggle()->isOn());
  EXPECT_TRUE(items[1]->toolActivatedImage->object().activeSelf());
  EXPECT_TRUE(stages[1]->IsActive()) << "the selected tool's stage runs";
  // The tapped tool's stage runs although it is not the one the level requires now; tapping the
  // first tool brings the required stage back.
  EXPECT_FALSE(stages[1]->IsCorrectRequriedStage());
  EXPECT_FALSE(stages[0]->IsActive());

  Tap(*items[0]);
  EXPECT_FALSE(items[1]->Toggle()->isOn());
  EXPECT_FALSE(items[1]->toolActivatedImage->object().activeSelf());
  EXPECT_TRUE(stages[0]->IsActive());
  EXPECT_TRUE(stages[0]->IsCorrectRequriedStage());
}
