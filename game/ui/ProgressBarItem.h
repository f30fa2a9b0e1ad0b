#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/tween/Tween.h"
#include "game/core/BaseGameplayStage.h"

namespace engine::ui
{
class Image;
class Text;
} // namespace engine::ui

class BaseGameplayStage;
struct GameplayStageToolData;

// One cell of the stage progress bar: the tool of one stage, in one of three looks (next,
// current, completed; exactly one of the three backgrounds is shown).
class ProgressBarItem : public engine::Component
{
public:
  enum class Look
  {
    Next,
    Current,
    Completed,
  };

  static constexpr float kCurrentScale = 1.2f;
  static constexpr float kScaleDuration = 0.2f;
  static constexpr float kFlashDuration = 0.2f;

  engine::Ref<engine::ui::Image> toolImage;
  engine::Ref<engine::ui::Image> toolActivatedImage;
  engine::Ref<engine::ui::Text> toolName;
  engine::Ref<engine::ui::Image> progressFiller;
  engine::Ref<engine::ui::Image> nextStageBackground;
  engine::Ref<engine::ui::Image> completedBackground;
  engine::Ref<engine::ui::Image> currentStageBackground;

  BaseGameplayStage* GameplayStage() const { return _gameplayStage.Get(); }
  void SetGameplayStage(BaseGameplayStage* stage) { _gameplayStage = stage; }
  Look CurrentLook() const { return _look; }

  // Shows the tool's icons and name and keeps the stage.
  void Initialize(const GameplayStageToolData& toolData, BaseGameplayStage& gameplayStage);
  // The next look, progress filler empty; also run each time the cell is enabled.
  void ResetItem();
  // The current look, growing to 1.2 over 0.2 s.
  void SetCurrentBackground();
  // Haptic, a white flash of the current background, then the completed look with a flash of the
  // progress filler.
  void SetCompletedBackground();
  // Kills the cell's running flashes (before the cell is destroyed).
  void RemoveItem();

protected:
  void OnEnable() override { ResetItem(); }

private:
  void FlashCurrentStage(std::function<void()> completeAction);
  void SetCompletedLook();
  void FlashFillBar();
  void ScaleTo(float scale);

  engine::Ref<BaseGameplayStage> _gameplayStage;
  Look _look = Look::Next;
  engine::Sequence _flashSequence;
  engine::Tween _flashStageTween;
  engine::Tween _scaleTween;
};
