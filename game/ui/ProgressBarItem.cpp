/*
 * Gives one stage cell its icons and name and switches it between the next, current and completed
 * looks. Completion is a chain: the current background first fades to white, and only then does
 * the callback apply the completed look and flash the filler. Until that fade ends, _look keeps
 * its old value. ProgressBar calls RemoveItem before it destroys a cell, to stop both flashes.
 */
#include "game/ui/ProgressBarItem.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/BaseGameplayStage.h"
#include "game/ui/UITweens.h"

namespace
{
// An image that is not set is skipped, so a cell may lack some of its parts.
void Show(const engine::Ref<engine::ui::Image>& image, bool shown)
{
  if (engine::ui::Image* i = image.Get())
    i->object().SetActive(shown);
}
} // namespace

void ProgressBarItem::Initialize(const GameplayStageToolData& toolData,
                                 BaseGameplayStage& gameplayStage)
{
  if (engine::ui::Image* image = toolImage.Get())
    image->sprite = engine::ui::Sprite{toolData.toolIcon, {}};
  if (engine::ui::Image* image = toolActivatedImage.Get())
    image->sprite = engine::ui::Sprite{toolData.toolActivatedIcon, {}};
  if (engine::ui::Text* label = toolName.Get())
    label->text = toolData.toolName;
  _gameplayStage = &gameplayStage;
}

void ProgressBarItem::ResetItem()
{
  // Only the look, the visibility and the fill are reset; the cell's scale is not touched here.
  _look = Look::Next;
  Show(nextStageBackground, true);
  Show(toolImage, true);
  Show(completedBackground, false);
  Show(currentStageBackground, false);
  if (engine::ui::Image* filler = progressFiller.Get())
    filler->SetFillAmount(0.0f);
}

void ProgressBarItem::SetCurrentBackground()
{
  _look = Look::Current;
  Show(currentStageBackground, true);
  Show(nextStageBackground, false);
  Show(completedBackground, false);
  ScaleTo(kCurrentScale);
}

void ProgressBarItem::SetCompletedBackground()
{
  // Played at once, ahead of the fade, so it is felt as the badge lands.
  UITweens::PlayHaptic(scene(), HapticPattern::Success);
  FlashCurrentStage(
      [this]
      {
        SetCompletedLook();
        FlashFillBar();
      });
}

void ProgressBarItem::RemoveItem()
{
  _flashSequence.Kill();
  // The callback of this tween captures the cell, so it must not outlast it.
  _flashStageTween.Kill();
}

void ProgressBarItem::FlashCurrentStage(std::function<void()> completeAction)
{
  _flashStageTween.Kill();
  engine::ui::Image* background = currentStageBackground.Get();
  if (!background)
  {
    // With nothing to fade the action runs straight away, so the cell still reaches its completed
    // look.
    completeAction();
    return;
  }
  // Owned by this cell, because the action works on it.
  _flashStageTween = UITweens::ColorTo(*background, engine::Color::White(), kFlashDuration)
                         .SetOwner(*this)
                         .OnComplete(std::move(completeAction));
}

void ProgressBarItem::SetCompletedLook()
{
  _look = Look::Completed;
  Show(nextStageBackground, false);
  Show(currentStageBackground, false);
  Show(completedBackground, true);
  ScaleTo(1.0f);
}

void ProgressBarItem::FlashFillBar()
{
  _flashSequence.Kill();
  engine::ui::Image* filler = progressFiller.Get();
  if (!filler)
    return;
  // Read before the fade to white starts, since the last step of the sequence returns to this
  // colour.
  const engine::Color color = filler->color;
  // Full only for the flash; the completion handler empties it again.
  filler->SetFillAmount(1.0f);
  engine::Sequence sequence = engine::Sequence::Create(*this);
  sequence.Append(UITweens::ColorTo(*filler, engine::Color::White(), kFlashDuration));
  sequence.Join(engine::Tween::PunchScale(filler->transform(), engine::Vec3(0.2f, 0.2f, 0.0f), 0.1f,
                                          0, 0.0f));
  // Joined, so the badge settles at normal size while the filler turns white.
  if (engine::ui::Image* badge = completedBackground.Get())
    sequence.Join(engine::Tween::Scale(badge->transform(), 1.0f, kFlashDuration));
  sequence.Append(UITweens::ColorTo(*filler, color, kFlashDuration));
  // A Ref, in case the filler is destroyed before the sequence completes.
  engine::Ref<engine::ui::Image> fillerRef(filler);
  _flashSequence = sequence.OnComplete(
      [fillerRef]
      {
        if (fillerRef)
          fillerRef->SetFillAmount(0.0f);
      });
}

void ProgressBarItem::ScaleTo(float scale)
{
  // The current and completed looks set different scales, so an unfinished change is stopped
  // before it can compete with the new one.
  _scaleTween.Kill();
  _scaleTween = engine::Tween::Scale(transform(), scale, kScaleDuration);
}
