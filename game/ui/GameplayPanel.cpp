/*
 * Connects the gameplay screen to the level's stages. A tool picked in the widget selects a stage
 * in the gameplay controller, and progress from the stages comes back to the fill bar. A full bar
 * moves the stage numbers on and starts a flash that empties the bar when it ends. The stage
 * numbers live in the labels themselves, which are read back and rewritten on each step.
 */
#include "game/ui/GameplayPanel.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameplayFlow.h"
#include "game/ui/FlowParts.h"
#include "game/ui/OperationToolsWidget.h"
#include "game/ui/UITweens.h"

#include <charconv>
#include <string>

namespace
{
// The label as a whole number; 0 when it is not one.
int ReadNumber(const engine::Ref<engine::ui::Text>& label)
{
  const engine::ui::Text* text = label.Get();
  if (!text)
    return 0;
  int value = 0;
  const std::string& s = text->text;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole text must be the number: "12" gives 12, while "12a", " 12" and a value too large for
  // int give 0.
  return error == std::errc{} && end == s.data() + s.size() ? value : 0;
}

void Write(const engine::Ref<engine::ui::Text>& label, std::string text)
{
  if (engine::ui::Text* t = label.Get())
    t->text = std::move(text);
}
} // namespace

void GameplayPanel::Awake()
{
  if (OperationToolsWidget* widget = operationToolsWidget.Get())
    _connections += widget->OnToolSelectionChanged.Subscribe(
        [this](int selectionIndex)
        {
          if (GameplayFlow* controller = FlowGameplay(GetGameManager(), "GameplayPanel"))
            controller->SelectGameplayStage(selectionIndex);
        });
  // Runs after OnShowPanel has made the panel visible, since ShowPanel raises this event last.
  _connections += OnPanelShown.Subscribe([this] { OnShown(); });
  if (const engine::ui::Image* bar = fillBar.Get())
  {
    _fillBarColor = bar->color;
    _fillBarScale = bar->transform().localScale();
  }
}

void GameplayPanel::OnInitialize()
{
  // Dropping the old subscriptions lets the panel be initialised again without handling each
  // progress change twice.
  _stageConnections.Clear();
  const GameplayFlow* controller = FlowGameplay(GetGameManager(), "GameplayPanel");
  if (!controller)
    return;
  std::vector<BaseGameplayStage*> stages;
  for (const auto& ref : controller->gameplayStages)
  {
    // A null stage is kept in the list so that positions match gameplayStages; the widget's
    // selection index is passed to the controller as it is.
    stages.push_back(ref.Get());
    if (BaseGameplayStage* stage = ref.Get())
      _stageConnections += stage->OnProgressChanged.Subscribe(
          [this](float amount) { GameplayStage_OnProgressChanged(amount); });
  }
  if (OperationToolsWidget* widget = operationToolsWidget.Get())
    widget->Initialize(stages);
}

void GameplayPanel::OnShown()
{
  Write(currentStageText, "1");
  Write(nextStageText, "2");
  if (engine::ui::Image* bar = fillBar.Get())
    bar->SetFillAmount(0.0f);
}

void GameplayPanel::GameplayStage_OnProgressChanged(float amount)
{
  engine::ui::Image* bar = fillBar.Get();
  if (bar)
    bar->SetFillAmount(amount);
  const int current = ReadNumber(currentStageText);
  const int next = ReadNumber(nextStageText);
  // Without a bar the raw amount decides, so the stage numbers still advance.
  const float fill = bar ? bar->fillAmount() : amount;
  if (fill < 1.0f)
    return;
  Write(currentStageText, std::to_string(current + 1));
  const GameplayFlow* controller = FlowGameplay(GetGameManager(), "GameplayPanel");
  const int stageCount =
      controller ? static_cast<int>(controller->LevelRequiredGameplayStageIndexes().size()) : 0;
  if (next - 1 > stageCount)
    Write(nextStageText, "");
  else
    Write(nextStageText, std::to_string(next + 1));
  FlashFillBar();
}

void GameplayPanel::FlashFillBar()
{
  engine::ui::Image* bar = fillBar.Get();
  if (!bar)
    return;
  // A flash still running has left the bar in a half-way colour and scale. Both are put back
  // first, or the new flash would start from them.
  if (_flashSequence)
  {
    _flashSequence.Kill();
    bar->color = _fillBarColor;
    bar->transform().SetLocalScale(_fillBarScale);
  }
  else
  {
    // With no flash running the bar is at rest, so its present look is what the flash must return
    // to.
    _fillBarColor = bar->color;
    _fillBarScale = bar->transform().localScale();
  }
  // The completion callback checks this reference, as the bar may be gone by then.
  engine::Ref<engine::ui::Image> barRef(bar);
  // Colour to white, a vertical punch of the scale, then back to the resting colour, one after the
  // other. Unscaled time keeps the flash running when game time is slowed or stopped, and the bar
  // is emptied only at the end.
  _flashSequence =
      engine::Sequence::Create(*this)
          .Append(UITweens::ColorTo(*bar, engine::Color::White(), kFlashColorDuration))
          .Append(engine::Tween::PunchScale(bar->transform(), engine::Vec3(0.0f, 1.1f, 0.0f),
                                            kFlashPunchDuration, 0, 0.0f))
          .Append(UITweens::ColorTo(*bar, _fillBarColor, kFlashColorDuration))
          .SetUnscaled()
          .OnComplete(
              [barRef]
              {
                if (barRef)
                  barRef->SetFillAmount(0.0f);
              });
}
