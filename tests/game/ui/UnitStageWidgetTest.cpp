/*
 * Drives the unit stage strip through a menu built by the UI fixture, with time stepped by hand.
 * Each test writes floor data and progress into the shared game data, calls Initialize so the
 * widget takes them up, then calls NextStage and steps the scene through the fill and the swap.
 * NextStage moves the saved indices at once, while the cells follow later, so tests check data and
 * display at different moments.
 */
#include "game/ui/UnitStageWidget.h"

#include "UIFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/ui/GiftRoomPanel.h"
#include "game/ui/UnitStageItem.h"

using namespace ui_test;

namespace
{
class UnitStageWidgetTest : public UIFixture
{
protected:
  void SetUp() override
  {
    AddLevel(55, {{"StageA"}});
    Build();
    StartToMenu();
    widget = ui.menuPanel->unitStageWidget.Get();
    connection = widget->OnGiftRequested.Subscribe([this] { ++gifts; });
  }

  // Floor data as the game manager builds it from "LevelCountAtFloor": one slot per part.
  void Floors(std::vector<std::optional<int>> counts)
  {
    // The icon takes its number from the slot, and empty slots count too: {1, nullopt, 2} gives
    // Icon0 and Icon2.
    data->floorData.clear();
    for (const auto& count : counts)
    {
      std::optional<FloorData> floor;
      if (count)
        floor = FloorData{*count, "Icon" + std::to_string(data->floorData.size()), {}};
      data->floorData.push_back(floor);
    }
  }

  // One claimed level: the strip's step, then the fill and the swap run out.
  void Claim()
  {
    widget->NextStage();
    // The 2.1 s fill and the 1 s swap take 3.1 s, so 3.2 s leaves nothing running when the next
    // claim starts.
    scene->StepSeconds(3.2f);
  }

  float Fill() const { return widget->fillBar->fillAmount(); }

  UnitStageWidget* widget = nullptr;
  engine::Connection connection;
  int gifts = 0;
};
} // namespace

TEST_F(UnitStageWidgetTest, TheStripFillsPerClaimAndAFullFloorUnlocksTheNextWithoutAGift)
{
  Floors({2, 3});
  widget->Initialize();
  ASSERT_EQ(widget->CellCount(), 2);
  EXPECT_FALSE(widget->giftIcon->activeSelf());
  EXPECT_EQ(widget->nextUnitIcon->sprite.name, "Icon1");
  widget->NextStage();
  EXPECT_TRUE(widget->Cell(0)->IsCompleted());
  EXPECT_EQ(data->currentUnitStageIndex, 1);
  // Half of the 2.1 s fill: one claim of two cells runs from 0 to 0.5, so the bar stands at 0.25.
  scene->StepSeconds(1.05f);
  EXPECT_NEAR(Fill(), 0.25f, 0.02f) << "the fill grows linearly over 2.1 s";
  scene->StepSeconds(1.1f);
  EXPECT_NEAR(Fill(), 0.5f, 1e-3f);

  widget->NextStage();
  EXPECT_EQ(data->currentFloorDataIndex, 1);
  EXPECT_EQ(data->currentUnitStageIndex, 0);
  EXPECT_EQ(widget->CellCount(), 2) << "the strip swaps once the fill has run";
  // The swap is eased in-quad as a whole: its middle comes at 0.71 s of its 1 s.
  scene->StepSeconds(2.15f + 0.75f);
  // 2.9 s have passed since the claim, 0.8 s of them in the swap, which is just beyond its middle.
  EXPECT_EQ(widget->CellCount(), 3);
  EXPECT_TRUE(widget->giftIcon->activeSelf()) << "the gift stands at the end of the last floor";
  scene->StepSeconds(1.0f);
  EXPECT_EQ(gifts, 0);
}

TEST_F(UnitStageWidgetTest, TheFirstGiftComesAfterTheThirtiethLevelAndThenEveryEighth)
{
  // 9 + 11 + 10 = 30 levels fill the real floors; from there the strip of 8 gives 38 and 46.
  Floors({9, 11, 10});
  data->requiredLevelCountForGift = 8;
  widget->Initialize();
  std::vector<int> giftAfter;
  for (int level = 1; level <= 46; ++level)
  {
    const int before = gifts;
    Claim();
    if (gifts > before)
      giftAfter.push_back(level);
  }
  EXPECT_EQ(giftAfter, (std::vector<int>{30, 38, 46}));
  EXPECT_EQ(data->currentFloorDataIndex, 2);
  EXPECT_EQ(data->currentUnitStageIndex, 10) << "the last floor's counter stays full";
  EXPECT_TRUE(widget->IsFake());
  EXPECT_EQ(widget->CellCount(), 8);
}

TEST_F(UnitStageWidgetTest, TheGiftIsRequestedATenthOfASecondOfRealTimeAfterTheStripFills)
{
  Floors({1});
  widget->Initialize();
  // With scaled time stopped, only a delay on real time can still fire: not at 0.08 s, but by 0.12
  // s.
  scene->time().SetTimeScale(0.0f);
  widget->NextStage();
  scene->StepSeconds(0.08f);
  EXPECT_EQ(gifts, 0);
  scene->StepSeconds(0.04f);
  EXPECT_EQ(gifts, 1);
  EXPECT_TRUE(ui.giftRoomPanel->IsShown());
}

TEST_F(UnitStageWidgetTest, ASavedProgressShowsItsFilledCellsAtOnce)
{
  Floors({5});
  // Set before Initialize, which builds the strip from it: 3 of 5 cells gives a fill of 0.6 with
  // no time stepped.
  data->currentUnitStageIndex = 3;
  widget->Initialize();
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(widget->Cell(i)->IsCompleted(), i < 3) << i;
  EXPECT_NEAR(Fill(), 0.6f, 1e-4f);
  EXPECT_EQ(widget->Cell(0)->claimedIcon->color.a, 1.0f);
}

// "Slots beyond that bound stay empty": progress never moves onto a slot without data.
TEST_F(UnitStageWidgetTest, EmptyFloorSlotsAreSkippedAndTheLastSlotWithDataIsTheLastFloor)
{
  Floors({1, std::nullopt, 2, std::nullopt});
  widget->Initialize();
  EXPECT_EQ(widget->nextUnitIcon->sprite.name, "Icon2");
  // One claim fills floor 0 and skips slot 1; the next two fill slot 2, the last with data, and
  // bring the gift.
  Claim();
  EXPECT_EQ(data->currentFloorDataIndex, 2);
  EXPECT_EQ(widget->CellCount(), 2);
  Claim();
  Claim();
  EXPECT_EQ(gifts, 1);
  EXPECT_EQ(data->currentFloorDataIndex, 2);
  EXPECT_TRUE(widget->IsFake());
}

TEST_F(UnitStageWidgetTest, AStripWithoutCellsCountsAsFullAndMovesOn)
{
  Floors({0, 2});
  widget->Initialize();
  EXPECT_EQ(widget->CellCount(), 0);
  EXPECT_EQ(Fill(), 1.0f);
  Claim();
  EXPECT_EQ(data->currentFloorDataIndex, 1);
  EXPECT_EQ(widget->CellCount(), 2);
}

TEST_F(UnitStageWidgetTest, AGiftCountBelowOneKeepsEightCellsAndSaysSo)
{
  Floors({1});
  // The only floor is already full, so Initialize goes straight to the gift strip, whose size
  // comes from the count below.
  data->currentUnitStageIndex = 1;
  data->requiredLevelCountForGift = 0;
  engine::LogCapture log;
  widget->Initialize();
  EXPECT_TRUE(widget->IsFake());
  EXPECT_EQ(widget->CellCount(), 8);
  EXPECT_TRUE(log.Contains("requiredLevelCountForGift 0 is below 1"));
}
