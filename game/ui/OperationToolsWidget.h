#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/Prefab.h"

#include <vector>

namespace engine::ui
{
class ToggleGroup;
}

class BaseGameplayStage;
class OperationToolItem;

// The tool selector of the gameplay panel: one toggle per stage of the gameplay controller, in
// a toggle group so that at most one is on. Turning one on raises OnToolSelectionChanged with
// its stage index; turning one off raises nothing. The widget's object holds the toggle group
// (and usually a layout group); every child is a button.
class OperationToolsWidget : public engine::Component
{
public:
  // Builds one button (an object with an OperationToolItem and a Toggle).
  Prefab itemTemplate;

  engine::Event<int> OnToolSelectionChanged;

  // Rebuilds the buttons, one per stage of the list (index = position in the list).
  void Initialize(const std::vector<BaseGameplayStage*>& gameplayStageList);
  // Shows only the buttons at these indexes, in the order given (the level's order of stages);
  // indexes outside the buttons are ignored. Each button names its stage's tool as the level plays
  // it (the glass picking: the hand or the pliers).
  void InitializeForLevelStart(const std::vector<int>& levelRequiredGameplayStageIndexes);

  std::vector<OperationToolItem*> Items() const;

private:
  std::vector<engine::Ref<OperationToolItem>> _items;
  std::vector<engine::Ref<BaseGameplayStage>> _stages;
  engine::Ref<engine::ui::ToggleGroup> _toggleGroup;
  engine::Connections _toggleConnections;
};
