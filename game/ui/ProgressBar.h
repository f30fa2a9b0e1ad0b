#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "game/core/Prefab.h"

#include <vector>

namespace engine::ui
{
class HorizontalLayoutGroup;
class Image;
} // namespace engine::ui

class BaseGameplayStage;
class ProgressBarItem;
class TapProgress;

// The row of stage cells at the top of the gameplay panel: one cell per stage of the active
// gameplay, a filler bar behind them from the first cell to the last, and a "completed" badge
// that flies from the middle of the screen into a stage's cell when the stage finishes. Sits on
// the object that holds the cells and their horizontal layout group; every child of that object
// is a cell.
class ProgressBar : public engine::Component
{
public:
  static constexpr float kFillerDuration = 0.3f;

  // Builds one cell (an object with a ProgressBarItem).
  Prefab itemTemplate;
  engine::Ref<engine::ui::Image> fillerBar;
  engine::Ref<engine::ui::Image> fillerBackground;
  // Only its canvas is used, to place the badge.
  engine::Ref<TapProgress> tapProgress;
  float completedBadgeScale = 2.0f;
  // Offset of the badge's start from the screen centre, in canvas world units.
  engine::Vec2 completedBadgeOffset{0.0f};

  // Rebuilds the bar for these stages (in the order they are played).
  void Initialize(const std::vector<BaseGameplayStage*>& gameplayStages);

  int CurrentStageIndex() const { return _currentStageIndex; }
  // The cells, one per stage, in stage order.
  std::vector<ProgressBarItem*> ActiveStages() const;
  bool IsBadgeFlying() const { return static_cast<bool>(_completedMoveSequence); }
  float ItemSizeX() const { return _itemSizeX; }

protected:
  void Awake() override;

private:
  void CreateToolItems(const std::vector<BaseGameplayStage*>& gameplayStages);
  void ClearToolItems();
  void Stage_OnStageFinished(BaseGameplayStage& sender);
  void MoveFinishBadge();
  engine::ui::HorizontalLayoutGroup* LayoutGroup();

  float _itemSizeX = 0.0f;
  bool _itemSizeKnown = false;
  engine::Ref<engine::ui::HorizontalLayoutGroup> _horizontalLayoutGroup;
  std::vector<engine::Ref<ProgressBarItem>> _activeStages;
  int _currentStageIndex = 0;
  engine::Tween _fillerBarTween;
  engine::Sequence _completedMoveSequence;
  engine::Connections _stageConnections;
};
