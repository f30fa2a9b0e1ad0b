#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Toggle.h"

namespace engine::ui
{
class Image;
class Text;
} // namespace engine::ui

struct GameplayStageToolData;

// One button of the tool selector: a toggle with the tool's icon, name and "selected" icon, the
// latter shown exactly while the toggle is on.
class OperationToolItem : public engine::Component
{
public:
  engine::Ref<engine::ui::Image> toolImage;
  engine::Ref<engine::ui::Image> toolActivatedImage;
  engine::Ref<engine::ui::Text> toolName;

  engine::ui::Toggle* Toggle() const { return _toggle.Get(); }
  void SetToggle(engine::ui::Toggle* toggle) { _toggle = toggle; }

  // Shows the tool, finds the toggle on the item's object and follows its value.
  void Initialize(const GameplayStageToolData& toolData);

private:
  void ShowActivated(bool shown);

  engine::Ref<engine::ui::Toggle> _toggle;
  engine::Connection _toggleConnection;
};
