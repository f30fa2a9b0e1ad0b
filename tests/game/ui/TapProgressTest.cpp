/*
 * Drives the tap ring with a scripted finger and hand-fired stage events, checking where it shows,
 * when it hides and what its label reads. SetUp plays as far as a running level, since touches in
 * another game state leave the ring alone. Touch events move and show the ring, while the stages'
 * progress and finish events set its fill, label and stage index.
 */
#include "game/ui/TapProgress.h"

#include "UIFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/GameplayPanel.h"

using namespace ui_test;

namespace
{
class TapProgressTest : public UIFixture
{
protected:
  void SetUp() override
  {
    // The level must be added before Build, which makes the level templates from the catalogue.
    AddLevel(55, {{"StageA", "StageB"}});
    Build();
    StartToMenu();
    tap = ui.gameplayPanel->tapProgress.Get();
    Tap(*ui.playButton);
    ASSERT_TRUE(StepUntil(GameState::Gameplay));
    // The Gameplay state begins at full black, so this lets the screen clear before a test touches
    // it.
    scene->StepSeconds(0.4f);
  }

  void Touch(engine::TouchPhase phase, engine::Vec2 p)
  {
    // The queue is emptied by a single poll, so each call delivers its phase for one frame only.
    nextTouches = {engine::Touch{0, phase, p, {}}};
    scene->Step();
  }
  std::string Label() const { return tap->percentageText->text; }
  float Ring() const { return tap->fillImage->fillAmount(); }

  TapProgress* tap = nullptr;
};
} // namespace

TEST_F(TapProgressTest, TheRingFollowsTheFingerAndHidesOneSecondAfterItLifts)
{
  EXPECT_FALSE(tap->IsProgressShown());
  Touch(engine::TouchPhase::Began, {200.0f, 500.0f});
  ASSERT_TRUE(tap->IsProgressShown());
  Touch(engine::TouchPhase::Moved, {260.0f, 520.0f});
  const engine::Vec3 at = tap->rectTransform->transform().position();
  EXPECT_NEAR(at.x, 260.0f + tap->offset.x, 1e-3f);
  EXPECT_NEAR(at.y, 520.0f + tap->offset.y, 1e-3f);

  Touch(engine::TouchPhase::Ended, {260.0f, 520.0f});
  scene->time().SetTimeScale(0.0f);
  scene->StepSeconds(0.9f);
  EXPECT_TRUE(tap->IsProgressShown());
  EXPECT_EQ(tap->rectTransform->transform().position(), at) << "it stays where the finger left";
  scene->StepSeconds(0.2f);
  EXPECT_FALSE(tap->IsProgressShown()) << "the hide runs in real time";
}

TEST_F(TapProgressTest, TouchingAgainWithinTheSecondKeepsTheRing)
{
  Touch(engine::TouchPhase::Began, {200.0f, 500.0f});
  Touch(engine::TouchPhase::Ended, {200.0f, 500.0f});
  scene->StepSeconds(0.5f);
  Touch(engine::TouchPhase::Began, {220.0f, 500.0f});
  // This ends 1.5 s after the lift, so a hide left over from it would have fired by now.
  scene->StepSeconds(1.0f);
  EXPECT_TRUE(tap->IsProgressShown());
}

TEST_F(TapProgressTest, ShowsTheRunningStagesProgressThenTheNextStage)
{
  EXPECT_EQ(Label(), "0%");
  EXPECT_FLOAT_EQ(Ring(), TapProgress::kEmptyFill);
  stages[0]->OnProgressChanged.Invoke(0.5f);
  EXPECT_EQ(Label(), "50%");
  // The fill is not the progress itself: half progress gives a quarter of the circle.
  EXPECT_FLOAT_EQ(Ring(), 0.25f);
  stages[0]->OnProgressChanged.Invoke(0.999f);
  EXPECT_EQ(Label(), "99%") << "the fraction is dropped";

  stages[0]->OnStageFinished.Invoke(*stages[0]);
  EXPECT_EQ(tap->CurrentStageIndex(), 1);
  EXPECT_EQ(Label(), "0%");
  stages[0]->OnProgressChanged.Invoke(0.7f);
  EXPECT_EQ(Label(), "0%") << "the finished stage is no longer followed";
  stages[1]->OnProgressChanged.Invoke(1.0f);
  EXPECT_FLOAT_EQ(Ring(), TapProgress::kFullFill);

  stages[1]->OnStageFinished.Invoke(*stages[1]);
  EXPECT_EQ(Label(), "100%") << "the last stage's final value stays";
  stages[1]->OnProgressChanged.Invoke(0.2f);
  EXPECT_EQ(Label(), "100%");
}

TEST_F(TapProgressTest, ReinitialisingDropsTheStagesOfTheEarlierCall)
{
  tap->Initialize({stages[1], stages[2]});
  stages[0]->OnProgressChanged.Invoke(0.3f);
  EXPECT_EQ(Label(), "0%");
  stages[0]->OnStageFinished.Invoke(*stages[0]);
  // The index counts within the new list, so 0 now means stages[1].
  EXPECT_EQ(tap->CurrentStageIndex(), 0);
  stages[1]->OnProgressChanged.Invoke(0.4f);
  EXPECT_EQ(Label(), "40%");
}

TEST_F(TapProgressTest, TouchesOutsideTheScreenAndOutsideGameplayLeaveTheRing)
{
  Touch(engine::TouchPhase::Began, {-5.0f, 500.0f});
  EXPECT_FALSE(tap->IsProgressShown());
  Touch(engine::TouchPhase::Ended, {-5.0f, 500.0f});
  manager->ChangeCurrentGameState(GameState::Finish);
  // This point shows the ring during play, so only the game state can keep it hidden.
  Touch(engine::TouchPhase::Began, {200.0f, 500.0f});
  EXPECT_FALSE(tap->IsProgressShown());
}
