#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

#include <vector>

namespace engine::ui
{
class Canvas;
class Image;
class RectTransform;
class Text;
} // namespace engine::ui

class BaseGameplayStage;

// The progress ring beside the finger during gameplay: it follows the first touch, shows the
// running stage's progress as a percentage and a partly filled ring, hides itself one second
// (real time) after the finger lifts, and moves on to the next stage when a stage finishes.
class TapProgress : public engine::Component
{
public:
  // Ring fill at 0 % and at 100 %.
  static constexpr float kEmptyFill = 0.125f;
  static constexpr float kFullFill = 0.375f;
  static constexpr float kDisappearDelay = 1.0f;

  engine::Ref<engine::Object> progressParent;
  engine::Ref<engine::ui::RectTransform> rectTransform;
  engine::Ref<engine::ui::Image> fillImage;
  engine::Ref<engine::ui::Text> percentageText;
  // Offset of the ring from the touch point, in canvas world units.
  engine::Vec2 offset{0.0f};
  // Where the ring may go (the part of the screen the HUD leaves free); none: anywhere. A ring
  // that would stick out past a side is put on the finger's other side, then moved inside.
  engine::Ref<engine::ui::RectTransform> placementArea;
  // The canvas the ring is drawn on: its camera (none for an overlay canvas) turns screen points
  // into world points.
  engine::Ref<engine::ui::Canvas> uiCamera;

  // Follows these stages from the first, dropping the stages of an earlier call.
  void Initialize(const std::vector<BaseGameplayStage*>& gameplayStages);

  int CurrentStageIndex() const { return _currentStageIndex; }
  bool IsProgressShown() const;

protected:
  void Awake() override;
  void Update() override;

private:
  void GameplayStage_OnProgressChanged(float progress);
  void GameplayStage_OnStageFinished(BaseGameplayStage& sender);
  void SubscribeToCurrentStage();
  void ShowProgress(float progress);
  void PlaceProgressBar(const engine::Vec2& screenPoint);
  void SetProgressShown(bool shown);

  std::vector<engine::Ref<BaseGameplayStage>> _activeStages;
  int _currentStageIndex = 0;
  engine::Tween _disappearDelay;
  // The current stage's two subscriptions.
  engine::Connections _current;
};
