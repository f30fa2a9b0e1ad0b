/*
 * Shows the running stage's progress in a ring that is placed next to the pointer. Two paths meet
 * here: stage events set the fill and the percentage, while Update shows, moves and hides the ring
 * from the pointer state. Initialize takes the stage list and subscribes to the first stage; each
 * finished stage hands the subscription on to the next. The two paths are independent, so progress
 * is kept up to date while the ring is hidden.
 */
#include "game/ui/TapProgress.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/BaseGameplayStage.h"
#include "game/core/GameFlow.h"
#include "game/core/InputHandler.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace
{
// False as well when there is no GameFlow instance, in which case a press does not show the ring.
bool IsGameplay()
{
  const GameFlow* manager = GameFlow::Instance();
  return manager && manager->CurrentGameState() == GameState::Gameplay;
}
} // namespace

void TapProgress::Awake()
{
  SetProgressShown(false);
}

void TapProgress::Initialize(const std::vector<BaseGameplayStage*>& gameplayStages)
{
  _activeStages.clear();
  for (BaseGameplayStage* stage : gameplayStages)
    _activeStages.emplace_back(stage);
  _currentStageIndex = 0;
  SubscribeToCurrentStage();
  ShowProgress(0.0f);
}

void TapProgress::SubscribeToCurrentStage()
{
  // Dropped before the range check, so that an empty list or a missing stage also leaves no old
  // subscription behind.
  _current.Clear();
  if (_currentStageIndex < 0 || _currentStageIndex >= static_cast<int>(_activeStages.size()))
    return;
  BaseGameplayStage* stage = _activeStages[static_cast<size_t>(_currentStageIndex)].Get();
  if (!stage)
    return;
  _current += stage->OnProgressChanged.Subscribe([this](float progress)
                                                 { GameplayStage_OnProgressChanged(progress); });
  _current += stage->OnStageFinished.Subscribe([this](BaseGameplayStage& sender)
                                               { GameplayStage_OnStageFinished(sender); });
}

void TapProgress::GameplayStage_OnProgressChanged(float progress)
{
  ShowProgress(progress);
}

void TapProgress::GameplayStage_OnStageFinished(BaseGameplayStage&)
{
  _current.Clear();
  // After the last stage the index and the displayed progress stay as they are.
  if (_currentStageIndex >= static_cast<int>(_activeStages.size()) - 1)
    return;
  ShowProgress(0.0f);
  _currentStageIndex += 1;
  SubscribeToCurrentStage();
}

void TapProgress::ShowProgress(float progress)
{
  // Progress is expected in 0..1 and is not clamped here. At 0.5 the fill is 0.5 * 0.25 + 0.125 =
  // 0.25.
  if (engine::ui::Image* ring = fillImage.Get())
    ring->SetFillAmount(progress * (kFullFill - kEmptyFill) + kEmptyFill);
  // The cast cuts off the fraction, so 0.999 reads 99% and 100% appears only when progress reaches
  // 1.
  if (engine::ui::Text* label = percentageText.Get())
    label->text = std::to_string(static_cast<int>(progress * 100.0f)) + "%";
}

void TapProgress::Update()
{
  const engine::Vec2 p(InputHandler::GetMousePosition());
  const engine::ui::Canvas* canvas = uiCamera.Get();
  const engine::Vec2 screen = canvas ? canvas->screenSize() : engine::Vec2(0.0f);
  if (canvas && (p.x < 0.0f || p.y < 0.0f || p.x >= screen.x || p.y >= screen.y))
    return;
  const bool gameplay = IsGameplay();
  if (InputHandler::GetMouseButtonDown() && gameplay)
  {
    // A new press cancels the hide left pending by the previous release; otherwise the ring would
    // vanish under the finger.
    _disappearDelay.Kill();
    SetProgressShown(true);
  }
  // Only while a finger is down: after it lifts the ring stays where it was until it hides.
  if (gameplay && IsProgressShown() && InputHandler::GetMouseButton())
    PlaceProgressBar(p);
  if (InputHandler::GetMouseButtonUp())
  {
    _disappearDelay.Kill();
    _disappearDelay =
        engine::Tween::DelayedCall(*this, kDisappearDelay, [this] { SetProgressShown(false); });
  }
}

void TapProgress::PlaceProgressBar(const engine::Vec2& screenPoint)
{
  engine::ui::RectTransform* rect = rectTransform.Get();
  const engine::ui::Canvas* canvas = uiCamera.Get();
  if (!rect || !canvas)
    return;
  const engine::Vec3 world = canvas->ScreenToWorldPoint(screenPoint);
  rect->transform().SetPosition(world + engine::Vec3(offset.x, offset.y, 0.0f));
  const engine::ui::RectTransform* area = placementArea.Get();
  if (!area)
    return;
  const auto bounds = [](const std::array<engine::Vec3, 4>& corners)
  {
    engine::Vec2 lo(corners[0]), hi(corners[0]);
    for (const engine::Vec3& c : corners)
    {
      lo = glm::min(lo, engine::Vec2(c));
      hi = glm::max(hi, engine::Vec2(c));
    }
    return std::pair{lo, hi};
  };
  const auto [areaLo, areaHi] = bounds(area->WorldCorners());
  auto [lo, hi] = bounds(rect->WorldCorners());
  engine::Vec3 shift(0.0f);
  // The ring stands at the point plus offset, so moving it by -2 * offset mirrors it to the point
  // minus offset. With the finger at 100 and an offset of 50, it goes from 150 to 50.
  if (hi.x > areaHi.x || lo.x < areaLo.x)
    shift.x = -2.0f * offset.x;
  if (hi.y > areaHi.y || lo.y < areaLo.y)
    shift.y = -2.0f * offset.y;
  // The bounds follow the mirrored position, so the correction below measures what still sticks
  // out after the flip.
  lo += engine::Vec2(shift);
  hi += engine::Vec2(shift);
  // Still outside (a finger at a corner): moved in, the far side first.
  shift.x += std::max(0.0f, areaLo.x - lo.x) - std::max(0.0f, hi.x - areaHi.x);
  // With an area of 0..100 and a ring at 90..120, the second term moves it by -20, to 70..100.
  shift.y += std::max(0.0f, areaLo.y - lo.y) - std::max(0.0f, hi.y - areaHi.y);
  rect->transform().SetPosition(rect->transform().position() + shift);
}

void TapProgress::SetProgressShown(bool shown)
{
  if (engine::Object* parent = progressParent.Get())
    parent->SetActive(shown);
}

bool TapProgress::IsProgressShown() const
{
  const engine::Object* parent = progressParent.Get();
  return parent && parent->activeSelf();
}
