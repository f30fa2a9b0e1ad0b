/*
 * Drives the look of one cell and its completion animation. The done mark's active state is the
 * only record of completion: CompleteStage switches it on, IsCompleted reads it back, and
 * MarkCurrent asks it so that a done cell keeps its look. Initialize belongs before the other
 * calls, because it hides the mark and returns the cell to the locked look.
 */
#include "game/ui/UnitStageItem.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UITweens.h"

namespace
{
engine::Tween AnchoredY(engine::ui::RectTransform& rect, float y, float duration)
{
  engine::Ref<engine::ui::RectTransform> ref(&rect);
  return engine::Tween::To(
             rect.scene(), [ref] { return ref ? ref->anchoredPosition().y : 0.0f; },
             [ref](const float& v)
             {
               // x is read afresh at each step, so only y is driven and other changes to x
               // survive.
               if (ref)
                 ref->SetAnchoredPosition(engine::Vec2(ref->anchoredPosition().x, v));
             },
             y, duration)
      .SetTarget(rect);
}
} // namespace

void UnitStageItem::Initialize(const std::string& toolSprite)
{
  if (engine::ui::RectTransform* holder = toolParent.Get())
    holder->object().SetActive(!toolSprite.empty());
  if (engine::ui::Image* icon = toolIcon.Get())
    icon->sprite = {toolSprite, {}};
  if (engine::ui::Image* mark = claimedIcon.Get())
    mark->object().SetActive(false);
  SetLook(kLockedLook);
}

void UnitStageItem::SetLook(const char* look)
{
  if (engine::ui::Image* image = background.Get())
    image->sprite = {look, {}};
}

void UnitStageItem::MarkCurrent()
{
  if (!IsCompleted())
    SetLook(kCurrentLook);
}

bool UnitStageItem::IsCompleted() const
{
  const engine::ui::Image* mark = claimedIcon.Get();
  return mark && mark->object().activeSelf();
}

void UnitStageItem::CompleteStage(bool playAnimation)
{
  engine::ui::Image* mark = claimedIcon.Get();
  // Without a mark completion cannot be recorded, so the look stays as it was too.
  if (!mark)
    return;
  mark->object().SetActive(true);
  SetLook(kDoneLook);
  // A running animation would go on writing the scale and alpha set below.
  _completeSequence.Kill();
  if (!playAnimation)
  {
    mark->transform().SetLocalScale(engine::Vec3(1.0f));
    mark->color.a = 1.0f;
    return;
  }
  mark->transform().SetLocalScale(engine::Vec3(3.0f));
  mark->color.a = 0.0f;
  auto sequence = engine::Sequence::Create(*this);
  engine::ui::RectTransform* holder = toolParent.Get();
  if (holder && holder->object().activeSelf())
    sequence.Append(engine::Tween::Scale(holder->transform(), 3.0f, 0.7f))
        .Join(AnchoredY(*holder, -300.0f, 0.7f));
  sequence
      .Append(engine::Tween::Scale(mark->transform(), 1.0f, 0.5f)
                  .SetDelay(0.3f)
                  .SetEase(engine::Ease::InQuad))
      .Join(UITweens::Fade(*mark, 1.0f, 0.5f).SetDelay(0.3f).SetEase(engine::Ease::InQuad));
  // Brings the tool back to y 0 and scale 1, which the animation takes as its rest pose.
  if (holder && holder->object().activeSelf())
    sequence.Append(AnchoredY(*holder, 0.0f, 0.5f))
        .Join(engine::Tween::Scale(holder->transform(), 1.0f, 0.5f));
  _completeSequence = sequence;
}
