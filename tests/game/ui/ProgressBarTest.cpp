/*
 * Checks the bar that shows a gameplay's stages as cells, and the animation that runs when a stage
 * finishes. The tests hand stages to Initialize, raise their finished events and step the scene to
 * chosen moments of the sequence: the badge flies home, the filler grows and the cell turns
 * completed. They also cover a second finish during a flight, a rebuild, and bars with one cell or
 * none.
 */
#include "game/ui/ProgressBar.h"

#include "UIFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/GameplayPanel.h"
#include "game/ui/ProgressBarItem.h"
#include "platform/haptics/Haptics.h"

using namespace ui_test;
using Look = ProgressBarItem::Look;

namespace
{
class ProgressBarTest : public UIFixture
{
protected:
  void SetUp() override
  {
    Build();
    scene->Step();
    bar = ui.gameplayPanel->progressBar.Get();
  }

  std::vector<BaseGameplayStage*> Stages(size_t count) const
  {
    // count must not exceed the number of fixture stages, or the range would run past the end.
    return {stages.begin(), stages.begin() + static_cast<long>(count)};
  }
  // Raises the event directly, so no stage has to be played.
  void Finish(size_t stage) { stages[stage]->OnStageFinished.Invoke(*stages[stage]); }
  std::vector<Look> Looks() const
  {
    std::vector<Look> out;
    for (const ProgressBarItem* cell : bar->ActiveStages())
      out.push_back(cell->CurrentLook());
    return out;
  }
  float Filler() const { return bar->fillerBar->fillAmount(); }
  float FillerWidth() const { return bar->fillerBackground->rectTransform()->size().x; }
  ProgressBarItem& Cell(size_t i) const { return *bar->ActiveStages().at(i); }
  // The list grows for the life of the scene, so later expectations repeat the earlier patterns.
  const std::vector<platform::HapticPattern>& Played() const
  {
    return scene->System<platform::Haptics>().played();
  }

  ProgressBar* bar = nullptr;
};
} // namespace

TEST_F(ProgressBarTest, OneCellPerStageWithTheFirstCurrentAndTheFillerSpanningTheCells)
{
  bar->Initialize(Stages(3));
  ASSERT_EQ(bar->ActiveStages().size(), 3u);
  EXPECT_EQ(Looks(), (std::vector<Look>{Look::Current, Look::Next, Look::Next}));
  EXPECT_EQ(Cell(1).toolName->text, "StageBTool");
  EXPECT_EQ(Cell(1).toolImage->sprite.name, "StageBIcon");
  EXPECT_EQ(Cell(1).GameplayStage(), stages[1]);
  EXPECT_FALSE(Cell(0).completedBackground->object().activeSelf());
  EXPECT_EQ(Filler(), 0.0f);
  const float spacing = bar->GetComponent<engine::ui::HorizontalLayoutGroup>()->spacing;
  // The filler runs from the middle of the first cell to the middle of the last: three cells give
  // two steps of item width plus spacing.
  EXPECT_FLOAT_EQ(FillerWidth(), (bar->ItemSizeX() + spacing) * 2.0f);
  EXPECT_GT(bar->ItemSizeX(), 0.0f);

  scene->StepSeconds(0.3f);
  EXPECT_NEAR(Cell(0).transform().localScale().x, ProgressBarItem::kCurrentScale, 1e-4f);
}

TEST_F(ProgressBarTest, AFinishedStageFliesItsBadgeFillsTheBarAndCompletesItsCell)
{
  bar->Initialize(Stages(3));
  scene->Step();
  Finish(0);
  EXPECT_TRUE(bar->IsBadgeFlying());
  EXPECT_EQ(bar->CurrentStageIndex(), 1);
  // The finished cell stays Current until its badge has landed, so two cells are Current for a
  // while.
  EXPECT_EQ(Looks(), (std::vector<Look>{Look::Current, Look::Current, Look::Next}));
  engine::Object& badge = Cell(0).completedBackground->object();
  EXPECT_TRUE(badge.activeSelf());
  const engine::Vec3 start = badge.transform().position();
  EXPECT_NEAR(start.x, 360.0f, 1e-3f) << "the badge starts at the screen centre";
  EXPECT_NEAR(start.y, 640.0f, 1e-3f);
  EXPECT_EQ(Played(), (std::vector<platform::HapticPattern>{platform::HapticPattern::LightImpact}));

  scene->StepSeconds(0.35f);
  // Three cells have two gaps, so each finish adds 1 / 2.
  EXPECT_NEAR(Filler(), 0.5f, 1e-4f) << "half the bar between the first and the last cell";

  // 0.15 s grow, 0.1 s punch, 0.15 s wait and 0.5 s flight home.
  scene->StepSeconds(0.6f);
  // 0.35 + 0.6 = 0.95 s have passed, just beyond the 0.9 s these steps add up to.
  EXPECT_FALSE(bar->IsBadgeFlying());
  EXPECT_NEAR(badge.transform().localPosition().x, 0.0f, 1e-4f);
  EXPECT_EQ(badge.transform().localScale(), engine::Vec3(1.0f));
  EXPECT_EQ(Played(), (std::vector<platform::HapticPattern>{platform::HapticPattern::LightImpact,
                                                            platform::HapticPattern::Success}));
  EXPECT_EQ(Cell(0).CurrentLook(), Look::Current) << "the current background flashes white first";

  scene->StepSeconds(0.22f);
  EXPECT_EQ(Cell(0).CurrentLook(), Look::Completed);
  EXPECT_EQ(Cell(0).progressFiller->fillAmount(), 1.0f) << "the cell's filler flashes full";
  scene->StepSeconds(0.45f);
  EXPECT_EQ(Cell(0).progressFiller->fillAmount(), 0.0f);
  EXPECT_NEAR(Cell(0).transform().localScale().x, 1.0f, 1e-4f);

  // The filler stands at 0.5, so two more halves would give 1.5, yet it must end at 1. The second
  // finish cuts the first flight short, and only the last cell is checked for Completed.
  Finish(1);
  Finish(2);
  scene->StepSeconds(2.0f);
  EXPECT_EQ(bar->CurrentStageIndex(), 2) << "the index stops at the last cell";
  EXPECT_NEAR(Filler(), 1.0f, 1e-4f);
  EXPECT_EQ(Cell(2).CurrentLook(), Look::Completed);
}

TEST_F(ProgressBarTest, TwoFinishesInOneFlightSnapTheFirstBadgeHomeAndAddWholeSteps)
{
  bar->Initialize(Stages(3));
  scene->Step();
  Finish(0);
  scene->StepSeconds(0.1f);
  // At 0.1 s the first badge is still growing, which takes 0.15 s. The checks below run before
  // another step, so it must be put home at once and not by an animation.
  Finish(1);
  engine::Object& first = Cell(0).completedBackground->object();
  EXPECT_EQ(first.transform().localPosition(), engine::Vec3(0.0f));
  EXPECT_EQ(first.transform().localScale(), engine::Vec3(1.0f));
  scene->StepSeconds(2.0f);
  EXPECT_EQ(Cell(0).CurrentLook(), Look::Current) << "its flight was cut short";
  EXPECT_EQ(Cell(1).CurrentLook(), Look::Completed);
  EXPECT_NEAR(Filler(), 1.0f, 1e-4f) << "the cut-short fill step still counts";
}

TEST_F(ProgressBarTest, AOneStageGameplayHasNoFillerWidthAndEndsFull)
{
  bar->Initialize(Stages(1));
  // One cell has no gap to span, so the width is zero and a step of one over the number of gaps
  // does not exist; the finish must fill the bar whole.
  EXPECT_EQ(FillerWidth(), 0.0f);
  Finish(0);
  scene->StepSeconds(0.4f);
  EXPECT_EQ(Filler(), 1.0f);
  EXPECT_EQ(bar->CurrentStageIndex(), 0);
}

TEST_F(ProgressBarTest, RebuildingForgetsTheOldStagesAndCells)
{
  bar->Initialize(Stages(3));
  scene->Step();
  // A Ref turns empty when its object is destroyed, where a plain pointer would dangle. The step
  // after the rebuild gives the destruction time to happen.
  const engine::Ref<ProgressBarItem> old(&Cell(0));
  bar->Initialize({stages[2]});
  scene->Step();
  EXPECT_FALSE(old) << "old cells are destroyed";
  ASSERT_EQ(bar->ActiveStages().size(), 1u);
  EXPECT_EQ(bar->object().childCount(), 1u);

  // stages[0] belonged only to the first set, so its event must no longer reach the bar, while
  // stages[2] is in both.
  Finish(0);
  EXPECT_FALSE(bar->IsBadgeFlying()) << "a stage of the old gameplay no longer moves the bar";
  Finish(2);
  EXPECT_TRUE(bar->IsBadgeFlying());
}

TEST_F(ProgressBarTest, NoStagesLeaveAnEmptyBar)
{
  bar->Initialize({});
  EXPECT_TRUE(bar->ActiveStages().empty());
  // Counting gaps as cells minus one would give -1 here, so the empty bar needs its width held at
  // zero.
  EXPECT_EQ(FillerWidth(), 0.0f);
}
