#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

namespace engine::ui
{
class Text;
}
namespace GameUI
{
class GoldParticleSystem;
}
class FinishPanel;
class GiftRoomPanel;

// The coin counter at the top of the menu, finish and gift-room screens. A gain while the finish
// panel or the gift room is on screen bursts coins from that panel into the counter, which counts
// up to the new balance from 1.75 s after the burst over 1.5 s; any other change shows at once. A
// change while the counter is hidden shows when it is next shown.
class GoldPanel : public engine::Component
{
public:
  static constexpr float kCountUpDelay = 1.75f;
  static constexpr float kCountUpDuration = 1.5f;

  // Designer-set.
  engine::Ref<FinishPanel> finishPanel;
  engine::Ref<GiftRoomPanel> giftRoomPanel;
  engine::Ref<engine::ui::Text> goldText;
  engine::Ref<GameUI::GoldParticleSystem> goldParticleSystem;

  // truncate(4 x gain^0.2) + 20.
  static int ParticleCount(int gain);

  void UpdateGold(int oldCurrency, int newCurrency);
  // The counter's object is active exactly while visible.
  void SetVisible(bool isVisible);
  bool IsVisible() const { return _isVisible; }
  bool IsCounting() const
  {
    return static_cast<bool>(_moneySequence) || static_cast<bool>(_countUp);
  }

private:
  engine::Routine MoneySequence(float delay);
  void FireParticles();
  void StartIncreasingGoldText();
  void UpdateGoldText();

  engine::Vec3 _goldParticleStartPos{0.0f};
  bool _isVisible = true;
  int _oldCurrency = 0;
  int _newCurrency = 0;
  bool _changedWhileHidden = false;
  engine::RoutineHandle _moneySequence;
  engine::Tween _countUp;
};
