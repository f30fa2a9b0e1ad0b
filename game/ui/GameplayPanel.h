#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "game/ui/BaseUIPanel.h"

namespace engine::ui
{
class Image;
class Text;
} // namespace engine::ui

class OperationToolsWidget;
class ProgressBar;
class TapProgress;

// The panel shown during an operation: the stage progress bar, the fill bar of the running stage
// with the current and next stage numbers, the tool selector and the progress ring at the finger.
class GameplayPanel : public BaseUIPanel
{
public:
  static constexpr float kFlashColorDuration = 0.2f;
  static constexpr float kFlashPunchDuration = 0.1f;

  engine::Ref<OperationToolsWidget> operationToolsWidget;
  engine::Ref<ProgressBar> progressBar;
  engine::Ref<TapProgress> tapProgress;
  engine::Ref<engine::ui::Image> fillBar;
  engine::Ref<engine::ui::Text> currentStageText;
  engine::Ref<engine::ui::Text> nextStageText;

  bool IsFlashing() const { return static_cast<bool>(_flashSequence); }

protected:
  void Awake() override;
  // Follows the progress of every stage of the gameplay controller and fills the tool selector.
  void OnInitialize() override;

private:
  void OnShown();
  void GameplayStage_OnProgressChanged(float amount);
  void FlashFillBar();

  engine::Sequence _flashSequence;
  // The bar's own colour and scale, restored when a flash is cut short by the next one.
  engine::Color _fillBarColor;
  engine::Vec3 _fillBarScale{1.0f};
  engine::Connections _connections;
  engine::Connections _stageConnections;
};
