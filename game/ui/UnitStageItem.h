#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

#include <string>

namespace engine::ui
{
class Image;
class RectTransform;
} // namespace engine::ui

// One cell of the unit-stage strip: an optional tool icon and the done mark.
class UnitStageItem : public engine::Component
{
public:
  // Designer-set.
  engine::Ref<engine::ui::RectTransform> toolParent;
  engine::Ref<engine::ui::Image> toolIcon;
  engine::Ref<engine::ui::Image> claimedIcon;

  // Shows the tool icon when one is named, else hides its holder; hides the done mark.
  void Initialize(const std::string& toolSprite);
  // Shows the done mark, at once or with the cell's animation.
  void CompleteStage(bool playAnimation);
  bool IsCompleted() const;

private:
  engine::Sequence _completeSequence;
};
