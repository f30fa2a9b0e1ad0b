/*
 * Shows what a finished level pays and turns a button press into one of two claim events; the
 * panel itself pays nothing. A plain claim raises its event at once, while a multiplied one goes
 * through a rewarded video and raises its event from the reward callback. Amounts are read from
 * the game data, with 0 shown when there is none.
 */
#include "game/ui/FinishPanel.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/Coins.h"
#include "game/core/GameData.h"
#include "game/monetisation/AdManager.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/ui/FlowParts.h"

#include <string>

void FinishPanel::Awake()
{
  if (engine::ui::Button* button = nextLevelButton.Get())
    _connections += button->OnClick.Subscribe([this] { OnClickedNextLevelButton(); });
  if (engine::ui::Button* button = coinMultiplierButton.Get())
    _connections += button->OnClick.Subscribe([this] { OnClickedCoinMultiplierButton(); });
}

void FinishPanel::OnShowPanel()
{
  // The base version makes the panel visible and touchable, so it has to stay in this override.
  BaseUIPanel::OnShowPanel();
  const GameData* data = FlowGameData(GetGameManager(), "FinishPanel");
  const int gained = data ? data->gainedCoinAtLevel : 0;
  const int multiplier = data ? data->rewardedCoinMultiplier : 0;
  if (engine::ui::Text* text = gainedCoinText.Get())
    text->text = std::to_string(gained);
  // The last claim left both buttons inactive; without this a second showing could not be claimed.
  SetClaimButtonsVisible(true);
  if (engine::ui::Text* text = coinMultiplierText.Get())
    text->text = "CLAIM x" + std::to_string(multiplier);
}

void FinishPanel::OnClickedNextLevelButton()
{
  // Hidden before the event, so the buttons are gone by the time the listeners run.
  SetClaimButtonsVisible(false);
  OnNextLevelRequested.Invoke();
}

void FinishPanel::OnClickedCoinMultiplierButton()
{
  AdManager* ads = AdManager::Instance();
  // With no video ready the press does nothing and the buttons stay, leaving the plain claim open.
  if (!AdManager::_rewardedAvailable || !ads)
    return;
  // The buttons stay until the video pays out: a video closed early or failing pays nothing, and
  // the player can still claim.
  engine::Ref<FinishPanel> self(this);
  ads->showRewarded(
      [self]
      {
        if (FinishPanel* panel = self.Get())
          panel->RewardedCoinMultiplier_OnRewarded();
      },
      RewardedTypes::CoinMultiplier);
}

void FinishPanel::RewardedCoinMultiplier_OnRewarded()
{
  GameData* data = FlowGameData(GetGameManager(), "FinishPanel");
  if (!data)
    return;
  // Read before the event below, whose listeners pay the coins; the analytics call then reports
  // the currency from before and after the claim.
  const int oldCoin = data->Currency();
  const int coin = Coins::Multiply(data->gainedCoinAtLevel, data->rewardedCoinMultiplier);
  if (engine::ui::Text* text = gainedCoinText.Get())
    text->text = std::to_string(coin);
  SetClaimButtonsVisible(false);
  OnCoinMultiplierClicked.Invoke();
  AnalyticsManager::Instance().RewardedCoin(oldCoin, data->gainedCoinAtLevel, coin,
                                            data->Currency());
}

void FinishPanel::SetClaimButtonsVisible(bool visible)
{
  if (engine::ui::Button* button = nextLevelButton.Get())
    button->object().SetActive(visible);
  if (engine::ui::Button* button = coinMultiplierButton.Get())
    button->object().SetActive(visible);
}

bool FinishPanel::AreClaimButtonsVisible() const
{
  // One active button is enough, and a missing button counts as hidden. activeSelf looks at the
  // button's own object, not at its parents.
  const engine::ui::Button* next = nextLevelButton.Get();
  const engine::ui::Button* multiplier = coinMultiplierButton.Get();
  return (next && next->object().activeSelf()) || (multiplier && multiplier->object().activeSelf());
}

engine::Vec3 FinishPanel::GetGoldParticleStartPosition() const
{
  // Falls back to the panel's own position when no start point is set.
  if (const engine::Object* point = goldParticleStartPoint.Get())
    return point->transform().position();
  return transform().position();
}
