/*
 * Writes the new balance into the coin label and switches the counter's object on and off.
 */
#include "game/ui/GoldPanel.h"

#include "engine/core/Object.h"
#include "engine/ui/Text.h"

#include <string>

void GoldPanel::UpdateGold(int, int newCurrency)
{
  if (engine::ui::Text* text = goldText.Get())
    text->text = std::to_string(newCurrency);
}

void GoldPanel::SetVisible(bool isVisible)
{
  _isVisible = isVisible;
  object().SetActive(isVisible);
}
