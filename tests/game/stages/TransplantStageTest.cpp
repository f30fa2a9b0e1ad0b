/*
 * Runs a real TransplantStage through the UI fixture's menu and controller, then taps the screen
 * to see what ends it. SetUp brings a level to gameplay with this stage first and StageA second,
 * so each test starts on an active stage.
 */
#include "game/stages/TransplantStage.h"

#include "../ui/UIFixture.h"
#include "game/ui/GameplayPanel.h"
#include "game/ui/OperationToolItem.h"
#include "game/ui/OperationToolsWidget.h"

using namespace ui_test;

namespace
{
class TransplantStageTest : public UIFixture
{
protected:
  void SetUp() override
  {
    // Assigned before the calls below because they run it; `transplant` is null until then.
    addStages = [this](engine::Object& controllerObject, GameplayController& c)
    {
      transplant = &scene->CreateObject("TransplantStage", &controllerObject)
                        .AddComponent<TransplantStage>();
      c.gameplayStages.emplace_back(transplant);
      progress = transplant->OnProgressChanged.Subscribe([this](float) { ++progressReports; });
    };
    AddLevel(55, {{"TransplantStage", "StageA"}});
    Build();
    StartToMenu();
    Tap(*ui.playButton);
    ASSERT_TRUE(StepUntil(GameState::Gameplay));
    scene->StepSeconds(2.1f);
    ASSERT_TRUE(transplant->IsActive());
  }

  TransplantStage* transplant = nullptr;
  int progressReports = 0;
  engine::Connection progress;
};
} // namespace

TEST_F(TransplantStageTest, StaysActiveWithoutToolOrProgressUntilStopped)
{
  // The next test's finishing tap uses the same point. With `finishOnTap` off, neither that tap
  // nor five seconds may end the stage.
  transplant->finishOnTap = false;
  TapAt({300.0f, 700.0f});
  scene->StepSeconds(5.0f);
  EXPECT_TRUE(transplant->IsActive());
  EXPECT_FALSE(transplant->IsPlaced());
  EXPECT_EQ(progressReports, 0);
  controller->StopGameplay();
  EXPECT_FALSE(transplant->IsActive());
}

TEST_F(TransplantStageTest, ATapOnThePatientFinishesItAndATapOnTheUIDoesNot)
{
  // Its own tool: pressing it restarts the stage.
  TapAt(CenterOf(*ui.gameplayPanel->operationToolsWidget->Items().at(3)));
  scene->Step();
  EXPECT_EQ(progressReports, 0) << "the tool selector is UI";

  // A point clear of the tools: one tap gives exactly one report.
  TapAt({300.0f, 700.0f});
  EXPECT_EQ(progressReports, 1);
  EXPECT_FALSE(transplant->IsActive());
  EXPECT_TRUE(stages[0]->IsActive()) << "the level goes on with its next stage";
}
