#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui
{
class Text;
}

// The coin counter at the top right of the menu, finish and gift-room screens. Placeholder until
// the coin-display issue: the counter shows the new balance at once; the coin burst from the
// panel and the count-up come with that issue (which moves this class to game/hospital).
class GoldPanel : public engine::Component
{
public:
  engine::Ref<engine::ui::Text> goldText;

  void UpdateGold(int oldCurrency, int newCurrency);
  // The counter's object is active exactly while visible.
  void SetVisible(bool isVisible);
  bool IsVisible() const { return _isVisible; }

private:
  bool _isVisible = true;
};
