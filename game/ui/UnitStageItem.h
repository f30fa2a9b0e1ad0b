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
  // Optional: the cell's own image, whose picture tells a locked, the current and a done cell.
  engine::Ref<engine::ui::Image> background;

  static constexpr const char* kLockedLook = "UnitStageLocked";
  static constexpr const char* kCurrentLook = "UnitStageCurrent";
  static constexpr const char* kDoneLook = "UnitStageDone";

  // Shows the tool icon when one is named, else hides its holder; hides the done mark.
  void Initialize(const std::string& toolSprite);
  // Shows the done mark, at once or with the cell's animation.
  void CompleteStage(bool playAnimation);
  bool IsCompleted() const;
  // The cell the next finished level fills.
  void MarkCurrent();

private:
  void SetLook(const char* look);

  engine::Sequence _completeSequence;
};
