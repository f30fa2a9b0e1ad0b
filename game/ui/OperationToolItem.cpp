/*
 * Fills one tool button from its tool data and keeps the "selected" icon in step with the toggle.
 */
#include "game/ui/OperationToolItem.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/core/BaseGameplayStage.h"

void OperationToolItem::Initialize(const GameplayStageToolData& toolData)
{
  if (engine::ui::Image* image = toolImage.Get())
    image->sprite = engine::ui::Sprite{toolData.toolIcon, {}};
  if (engine::ui::Image* image = toolActivatedImage.Get())
    image->sprite = engine::ui::Sprite{toolData.toolActivatedIcon, {}};
  if (engine::ui::Text* label = toolName.Get())
    label->text = toolData.toolName;
  // Replaces a toggle given earlier through SetToggle.
  _toggle = GetComponent<engine::ui::Toggle>();
  if (engine::ui::Toggle* toggle = _toggle.Get())
  {
    _toggleConnection = toggle->OnValueChanged.Subscribe([this](bool on) { ShowActivated(on); });
    // The subscription reports later changes only, so the present value is applied once by hand;
    // otherwise the icon could disagree with the toggle until the first click.
    ShowActivated(toggle->isOn());
  }
}

void OperationToolItem::ShowActivated(bool shown)
{
  if (engine::ui::Image* image = toolActivatedImage.Get())
    image->object().SetActive(shown);
}
