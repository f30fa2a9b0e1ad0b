/*
 * Checks the row of tool buttons: which are shown, in what order, and what index is raised when
 * one is turned on. The fixture rebuilds the row from its three test stages and records each
 * raised index; the tests then switch toggles directly rather than through touches.
 */
#include "game/ui/OperationToolsWidget.h"

#include "UIFixture.h"
#include "engine/ui/Toggle.h"
#include "game/ui/GameplayPanel.h"
#include "game/ui/OperationToolItem.h"

using namespace ui_test;

namespace
{
class OperationToolsWidgetTest : public UIFixture
{
protected:
  void SetUp() override
  {
    Build();
    scene->Step();
    widget = ui.gameplayPanel->operationToolsWidget.Get();
    widget->Initialize({stages.begin(), stages.end()});
    // Subscribed after Initialize, so the record holds only what the tests themselves cause.
    connection = widget->OnToolSelectionChanged.Subscribe([this](int i) { raised.push_back(i); });
  }
  std::vector<bool> Shown() const
  {
    std::vector<bool> out;
    for (const OperationToolItem* item : widget->Items())
      out.push_back(item->object().activeSelf());
    return out;
  }

  OperationToolsWidget* widget = nullptr;
  std::vector<int> raised;
  engine::Connection connection;
};
} // namespace

TEST_F(OperationToolsWidgetTest, TurningAnotherButtonOnRaisesOnceWithTheNewIndex)
{
  const auto items = widget->Items();
  items[0]->Toggle()->SetIsOn(true);
  items[2]->Toggle()->SetIsOn(true);
  // Turning button 2 on also turns button 0 off, and that adds no entry of its own.
  EXPECT_EQ(raised, (std::vector<int>{0, 2}));
  EXPECT_FALSE(items[0]->Toggle()->isOn());
}

TEST_F(OperationToolsWidgetTest, LevelStartShowsOnlyTheGivenIndexes)
{
  // There are only three buttons, so index 9 is ignored; the order of the list does not change
  // which ones show.
  widget->InitializeForLevelStart({2, 0, 9});
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, true}));
  widget->InitializeForLevelStart({});
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
}

TEST_F(OperationToolsWidgetTest, TheShownButtonsReadInTheLevelsOrderOfStages)
{
  const auto items = widget->Items();
  widget->InitializeForLevelStart({2, 0});
  const engine::Object& row = widget->object();
  // Only the child order follows the list: the button with index 2 comes first.
  EXPECT_EQ(&row.child(0), &items[2]->object());
  EXPECT_EQ(&row.child(1), &items[0]->object());
  // The indexes still name the buttons in creation order.
  items[0]->Toggle()->SetIsOn(true);
  EXPECT_EQ(raised, (std::vector<int>{0}));
  widget->InitializeForLevelStart({0, 1, 2});
  for (size_t i = 0; i < items.size(); ++i)
    EXPECT_EQ(&row.child(i), &items[i]->object());
}

TEST_F(OperationToolsWidgetTest, RebuildingReplacesTheButtons)
{
  const engine::Ref<OperationToolItem> old(widget->Items()[0]);
  widget->Initialize({stages[1]});
  scene->Step();
  // The reference turns false once the old button is destroyed, checked here after a step.
  EXPECT_FALSE(old);
  ASSERT_EQ(widget->Items().size(), 1u);
  widget->Items()[0]->Toggle()->SetIsOn(true);
  // The subscription outlives the rebuild, and the new button counts from 0 again.
  EXPECT_EQ(raised, (std::vector<int>{0}));
}
