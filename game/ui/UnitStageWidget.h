#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/core/FloorData.h"
#include "game/core/Prefab.h"

#include <vector>

namespace engine
{
class Object;
namespace ui
{
class HorizontalLayoutGroup;
class Image;
class PanelGroup;
class RectTransform;
} // namespace ui
} // namespace engine
class GameData;
class UnitStageItem;

// The strip of unit stages on the menu: one cell per level the current floor takes, the floor's
// icon at the left and the next floor's (or a gift) at the right, and a bar that grows a cell per
// claimed level. A full strip unlocks the next floor; after the last floor the strip becomes a gift
// strip of `requiredLevelCountForGift` cells, and filling it (as filling the last floor's) asks for
// the gift room. The progress counters live in the game data and are saved with the game.
//
// Floor data slots may be empty: the last floor is the last slot with data, and progress moves only
// onto slots with data.
class UnitStageWidget : public engine::Component
{
public:
  static constexpr float kFillDuration = 2.1f;
  static constexpr float kGiftRequestDelay = 0.1f;
  static constexpr int kDefaultLevelCountForGift = 8;

  // Designer-set.
  engine::Ref<GameData> gameData;
  engine::Ref<engine::ui::PanelGroup> panelGroup;
  engine::Ref<engine::ui::RectTransform> unitStageParent;
  engine::Ref<engine::ui::RectTransform> separatorParent;
  engine::Ref<engine::ui::Image> fillBar;
  engine::Ref<engine::ui::Image> currentUnitIcon;
  engine::Ref<engine::ui::Image> nextUnitIcon;
  engine::Ref<engine::Object> giftIcon;
  Prefab itemTemplate;      // makes an object carrying a UnitStageItem
  Prefab separatorTemplate; // makes a UI rectangle
  float itemWidth = 0.0f;
  float separatorWidth = 0.0f;

  engine::Event<> OnGiftRequested;

  // Builds the strip for the saved progress.
  void Initialize();
  // Fills one cell and moves the progress on (nothing before Initialize).
  void NextStage();
  // Swaps the strip with an animation (after the fill of a full strip).
  void NextFloor();

  bool IsFake() const { return _isFake; }
  int CellCount() const { return static_cast<int>(_unitStageItems.size()); }
  const UnitStageItem* Cell(int index) const;
  bool IsGiftRequestPending() const { return static_cast<bool>(_giftCall); }

protected:
  void Awake() override;

private:
  void ClearStages();
  void SetLayoutGroups(int stageCount);
  void RequestGift();
  // The index of the last floor slot with data (-1 when none), and of the next one after `from`.
  int LastFloorSlot() const;
  int NextFloorSlot(int from) const;
  int RequiredLevelCountForGift() const;

  engine::Ref<engine::ui::HorizontalLayoutGroup> _unitStageLayoutGroup;
  engine::Ref<engine::ui::HorizontalLayoutGroup> _separatorLayoutGroup;
  float _fillBarSizeX = 0.0f;
  FloorData _currentFloorData;
  std::vector<engine::Ref<UnitStageItem>> _unitStageItems;
  std::vector<engine::Ref<engine::Object>> _separators;
  bool _isFake = false;
  bool _built = false;
  engine::Tween _fillTween;
  engine::Sequence _swapSequence;
  engine::Tween _giftCall;
};
