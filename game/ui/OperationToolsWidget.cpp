/*
 * Builds a row of toggles for a list of stages and reports the list position of a toggle that
 * turns on. Initialize makes the buttons once for the full list; InitializeForLevelStart then
 * hides, refreshes and reorders those same buttons, so it needs Initialize to have run first. Both
 * rely on _items and _stages sharing one index, which is also the number sent to listeners.
 */
#include "game/ui/OperationToolsWidget.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Toggle.h"
#include "game/core/BaseGameplayStage.h"
#include "game/ui/OperationToolItem.h"

#include <algorithm>

std::vector<OperationToolItem*> OperationToolsWidget::Items() const
{
  std::vector<OperationToolItem*> out;
  for (const auto& item : _items)
    out.push_back(item.Get());
  return out;
}

void OperationToolsWidget::Initialize(const std::vector<BaseGameplayStage*>& gameplayStageList)
{
  _toggleGroup = GetComponent<engine::ui::ToggleGroup>();
  _toggleConnections.Clear();
  for (size_t i = 0; i < object().childCount(); ++i)
  {
    engine::Object& child = object().child(i);
    child.SetActive(false);
    child.Destroy();
  }
  _items.clear();
  _stages.assign(gameplayStageList.begin(), gameplayStageList.end());

  for (size_t i = 0; i < gameplayStageList.size(); ++i)
  {
    engine::Object& copy = itemTemplate.Instantiate(scene(), &object());
    copy.transform().SetLocalScale(engine::Vec3(1.0f));
    scene().AwakePending();
    OperationToolItem* item = copy.GetComponent<OperationToolItem>();
    // Stored even when null, so that position i in _items still matches stage i for the buttons
    // after it.
    _items.emplace_back(item);
    if (!item)
      continue;
    if (const BaseGameplayStage* stage = gameplayStageList[i])
      item->Initialize(stage->toolData);
    else
      item->Initialize(GameplayStageToolData{});
    engine::ui::Toggle* toggle = item->Toggle();
    if (!toggle)
      continue;
    toggle->SetGroup(_toggleGroup.Get());
    const int index = static_cast<int>(i);
    // The index is captured by value: it is the position in the full stage list, and stays so when
    // the buttons are reordered for a level.
    _toggleConnections += toggle->OnValueChanged.Subscribe(
        [this, index](bool on)
        {
          if (on)
            OnToolSelectionChanged.Invoke(index);
        });
  }
}

void OperationToolsWidget::InitializeForLevelStart(
    const std::vector<int>& levelRequiredGameplayStageIndexes)
{
  for (size_t i = 0; i < _items.size(); ++i)
    if (OperationToolItem* item = _items[i].Get())
    {
      const bool shown = std::find(levelRequiredGameplayStageIndexes.begin(),
                                   levelRequiredGameplayStageIndexes.end(),
                                   static_cast<int>(i)) != levelRequiredGameplayStageIndexes.end();
      item->object().SetActive(shown);
      // With the stage gone, the button keeps the tool it showed before.
      if (const BaseGameplayStage* stage = i < _stages.size() ? _stages[i].Get() : nullptr)
        item->Initialize(stage->toolData);
    }
  // The row reads in the level's order, as the stage bar does; hidden buttons go after it.
  size_t position = 0;
  // For {2, 0}, button 2 moves to sibling 0 and button 0 to sibling 1. An index that is skipped
  // uses up no position.
  for (int index : levelRequiredGameplayStageIndexes)
    if (index >= 0 && static_cast<size_t>(index) < _items.size())
      if (OperationToolItem* item = _items[static_cast<size_t>(index)].Get())
        item->object().SetSiblingIndex(position++);
}
