/*
 * Keeps the coin counter's text in step with the balance. UpdateGold either shows a change at once
 * or, for a gain on a fully shown finish or gift panel, starts MoneySequence, which fires the
 * burst, waits and then counts up. The text is written from _oldCurrency, the amount on display,
 * while _newCurrency is the target it moves to.
 */
#include "game/ui/GoldPanel.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/Text.h"
#include "game/ui/FinishPanel.h"
#include "game/ui/GiftRoomPanel.h"
#include "game/ui/GoldParticleSystem.h"

#include <cmath>
#include <string>

// A gain of 100 gives 4 x 2.51 = 10.05, cut to 10, so 30 coins; a gain of 1000 gives 35. A loss is
// clamped to 0, since a negative base with a fractional power is not a number, and yields 20.
int GoldPanel::ParticleCount(int gain)
{
  return static_cast<int>(std::trunc(4.0 * std::pow(static_cast<double>(std::max(gain, 0)), 0.2))) +
         20;
}

void GoldPanel::UpdateGold(int oldCurrency, int newCurrency)
{
  _oldCurrency = oldCurrency;
  _newCurrency = newCurrency;
  UpdateGoldText();
  if (!_isVisible)
  {
    _changedWhileHidden = true;
    return;
  }
  FinishPanel* finish = finishPanel.Get();
  GiftRoomPanel* gift = giftRoomPanel.Get();
  // A panel that is still fading has an alpha below 1 and does not count as shown. When both are
  // shown, the finish panel supplies the start point.
  const bool finishShown = finish && finish->PanelGroup().alpha() == 1.0f;
  const bool giftShown = gift && gift->PanelGroup().alpha() == 1.0f;
  if (finishShown || giftShown)
  {
    _goldParticleStartPos =
        finishShown ? finish->GetGoldParticleStartPosition() : gift->GetGoldParticleStartPosition();
    if (oldCurrency < newCurrency)
    {
      // A pending wait and a running count-up belong to the previous change; the count-up would
      // also overwrite the _oldCurrency just set.
      if (_moneySequence)
        StopRoutine(_moneySequence);
      _countUp.Kill();
      _moneySequence = StartRoutine(MoneySequence(kCountUpDelay));
      return;
    }
  }
  _countUp.Kill();
  _oldCurrency = _newCurrency;
  UpdateGoldText();
}

engine::Routine GoldPanel::MoneySequence(float delay)
{
  // The burst is sized from _newCurrency - _oldCurrency, so it must be fired before the count-up
  // closes that gap.
  FireParticles();
  co_await engine::WaitForSeconds{delay};
  _moneySequence.Reset();
  StartIncreasingGoldText();
}

void GoldPanel::FireParticles()
{
  if (GameUI::GoldParticleSystem* particles = goldParticleSystem.Get())
    particles->StartGoldParticle(
        engine::Vec2(_goldParticleStartPos.x, _goldParticleStartPos.y),
        ParticleCount(_newCurrency - _oldCurrency), [](int) {}, [] {});
}

void GoldPanel::StartIncreasingGoldText()
{
  _countUp.Kill();
  _countUp = engine::Tween::To(
                 scene(), [this] { return _oldCurrency; },
                 [this](const int& value)
                 {
                   _oldCurrency = value;
                   UpdateGoldText();
                 },
                 _newCurrency, kCountUpDuration)
                 .SetOwner(*this);
}

void GoldPanel::UpdateGoldText()
{
  if (engine::ui::Text* text = goldText.Get())
    text->text = std::to_string(_oldCurrency);
}

void GoldPanel::SetVisible(bool isVisible)
{
  _isVisible = isVisible;
  object().SetActive(isVisible);
  // A change made while hidden left the old value in the text: show the balance now.
  if (isVisible && _changedWhileHidden)
  {
    _changedWhileHidden = false;
    _countUp.Kill();
    _oldCurrency = _newCurrency;
    UpdateGoldText();
  }
}
