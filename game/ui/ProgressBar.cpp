/*
 * Builds the row of stage cells and moves it on as stages finish. Initialize clears the old row,
 * makes a cell for each stage and sizes the filler's background. After that, each finished stage
 * sends the badge to the current cell, makes the next cell current and lengthens the filler. These
 * steps share _currentStageIndex, so the badge has to start before the index moves.
 */
#include "game/ui/ProgressBar.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/core/BaseGameplayStage.h"
#include "game/ui/ProgressBarItem.h"
#include "game/ui/TapProgress.h"
#include "game/ui/UITweens.h"

#include <algorithm>

void ProgressBar::Awake()
{
  LayoutGroup();
}

engine::ui::HorizontalLayoutGroup* ProgressBar::LayoutGroup()
{
  // Looked up on first use and then kept, so the bar can also be initialized before its Awake has
  // run.
  if (!_horizontalLayoutGroup)
    _horizontalLayoutGroup = GetComponent<engine::ui::HorizontalLayoutGroup>();
  return _horizontalLayoutGroup.Get();
}

std::vector<ProgressBarItem*> ProgressBar::ActiveStages() const
{
  std::vector<ProgressBarItem*> out;
  for (const auto& cell : _activeStages)
    out.push_back(cell.Get());
  return out;
}

void ProgressBar::Initialize(const std::vector<BaseGameplayStage*>& gameplayStages)
{
  CreateToolItems(gameplayStages);
}

void ProgressBar::ClearToolItems()
{
  // Stages of the old row must not move the new one.
  _stageConnections.Clear();
  // Killed while the old cell is still there, because the kill handler puts the badge back in its
  // place.
  _completedMoveSequence.Kill();
  for (size_t i = 0; i < object().childCount(); ++i)
  {
    engine::Object& child = object().child(i);
    // A child destroyed earlier in this frame can still be in the list.
    if (child.IsDestroyed())
      continue;
    // Stops the cell's flashes, whose callbacks use the cell.
    if (ProgressBarItem* cell = child.GetComponent<ProgressBarItem>())
      cell->RemoveItem();
    // Out of the layout and the drawing at once; the object goes at the end of the frame.
    child.SetActive(false);
    child.Destroy();
  }
  _activeStages.clear();
}

void ProgressBar::CreateToolItems(const std::vector<BaseGameplayStage*>& gameplayStages)
{
  ClearToolItems();
  for (size_t i = 0; i < gameplayStages.size(); ++i)
  {
    BaseGameplayStage* stage = gameplayStages[i];
    engine::Object& copy = itemTemplate.Instantiate(scene(), &object());
    copy.transform().SetLocalScale(engine::Vec3(1.0f));
    // Set-up (and with it the cell's reset on enable) now, before the looks below.
    scene().AwakePending();
    ProgressBarItem* cell = copy.GetComponent<ProgressBarItem>();
    // The width comes from the first cell that has a rect and is kept for later rebuilds.
    if (!_itemSizeKnown)
      if (const auto* rect = copy.GetComponent<engine::ui::RectTransform>())
      {
        _itemSizeX = rect->size().x;
        _itemSizeKnown = true;
      }
    if (cell && stage)
    {
      cell->Initialize(stage->toolData, *stage);
      _stageConnections += stage->OnStageFinished.Subscribe([this](BaseGameplayStage& sender)
                                                            { Stage_OnStageFinished(sender); });
    }
    if (cell && i == 0)
      cell->SetCurrentBackground();
    // Added even when null, so that position i remains stage i.
    _activeStages.emplace_back(cell);
  }

  _currentStageIndex = 0;
  // A tween left running would overwrite the zero set below.
  _fillerBarTween.Kill();
  if (engine::ui::Image* filler = fillerBar.Get())
    filler->SetFillAmount(0.0f);

  if (engine::ui::Image* background = fillerBackground.Get())
    if (auto* rect = background->rectTransform())
    {
      const float spacing = LayoutGroup() ? LayoutGroup()->spacing : 0.0f;
      // The background spans the gaps between cell centres: four cells 100 wide with a spacing of
      // 20 give 3 x 120 = 360. The size is cast to int before the subtraction, since an unsigned 0
      // - 1 would wrap; an empty row gives 0.
      const float gaps =
          static_cast<float>(std::max<int>(static_cast<int>(_activeStages.size()) - 1, 0));
      rect->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, (_itemSizeX + spacing) * gaps);
    }
}

// The sender is not looked at: finishes are counted along the row, whichever stage raised them.
void ProgressBar::Stage_OnStageFinished(BaseGameplayStage&)
{
  if (_activeStages.empty())
    return;
  // Comes before the index moves on, because the badge flies to the cell at _currentStageIndex.
  MoveFinishBadge();
  const int count = static_cast<int>(_activeStages.size());
  // At the last cell the index stays put, so it remains a valid position.
  if (_currentStageIndex < count - 1)
  {
    _currentStageIndex += 1;
    if (ProgressBarItem* cell = _activeStages[static_cast<size_t>(_currentStageIndex)].Get())
      cell->SetCurrentBackground();
  }
  engine::ui::Image* filler = fillerBar.Get();
  if (!filler)
    return;
  // A step still running ends at its target first, so quick finishes add up to whole steps.
  _fillerBarTween.Kill(true);
  // Four cells have three gaps, so each finish adds 1/3; the third fills the bar and the fourth is
  // held at 1 by the min below. A single cell fills the bar in one step, which also avoids
  // dividing by zero.
  const float step = count > 1 ? 1.0f / static_cast<float>(count - 1) : 1.0f;
  const float target = std::min(filler->fillAmount() + step, 1.0f);
  _fillerBarTween = engine::Tween::Fill(*filler, target, kFillerDuration);
}

void ProgressBar::MoveFinishBadge()
{
  UITweens::PlayHaptic(scene(), HapticPattern::LightImpact);
  _completedMoveSequence.Kill();

  // The index is valid here because the caller returns early on an empty row.
  ProgressBarItem* cell = _activeStages[static_cast<size_t>(_currentStageIndex)].Get();
  engine::ui::Image* badgeImage = cell ? cell->completedBackground.Get() : nullptr;
  if (!badgeImage)
    return;
  engine::Transform& badge = badgeImage->transform();

  // Used as the start when there is no canvas to give the screen centre.
  engine::Vec3 start = transform().position();
  const TapProgress* tap = tapProgress.Get();
  if (const engine::ui::Canvas* canvas = tap ? tap->uiCamera.Get() : nullptr)
    start = canvas->ScreenToWorldPoint(canvas->screenSize() * 0.5f);
  start += engine::Vec3(completedBadgeOffset.x, completedBadgeOffset.y, 0.0f);
  badge.SetPosition(start);
  badgeImage->object().SetActive(true);

  // The callbacks hold Refs, as the cell or its badge may be destroyed during the flight.
  engine::Ref<engine::ui::Image> badgeRef(badgeImage);
  engine::Ref<ProgressBarItem> cellRef(cell);
  engine::Sequence sequence = engine::Sequence::Create(*this);
  // The badge grows in 0.15 s and gets a 0.1 s punch. After a 0.15 s delay it travels to local
  // zero, its resting place in the cell, in 0.5 s, with the shrink to normal size joined to that
  // move.
  sequence.Append(
      engine::Tween::Scale(badge, completedBadgeScale, 0.15f).SetEase(engine::Ease::Linear));
  sequence.Append(engine::Tween::PunchScale(badge, engine::Vec3(0.2f), 0.1f, 0, 0.0f));
  sequence.Append(engine::Tween::LocalMove(badge, engine::Vec3(0.0f), 0.5f).SetDelay(0.15f));
  sequence.Join(engine::Tween::Scale(badge, 1.0f, 0.3f));
  _completedMoveSequence = sequence
                               .OnComplete(
                                   [cellRef]
                                   {
                                     if (ProgressBarItem* c = cellRef.Get())
                                       c->SetCompletedBackground();
                                   })
                               .OnKill(
                                   [badgeRef]
                                   {
                                     if (engine::ui::Image* b = badgeRef.Get())
                                     {
                                       // A flight cut short would otherwise leave the badge
                                       // enlarged and away from its cell.
                                       b->transform().SetLocalScale(engine::Vec3(1.0f));
                                       b->transform().SetLocalPosition(engine::Vec3(0.0f));
                                     }
                                   });
}
