#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/ui/BaseUIPanel.h"

namespace engine::ui
{
class Button;
class Text;
} // namespace engine::ui

// The panel after a finished level: the coins the level pays and two ways to claim them, plain
// (nextLevelButton) or multiplied by a rewarded video (coinMultiplierButton). A claim hides both
// buttons at once, so one showing of the panel pays once.
class FinishPanel : public BaseUIPanel
{
public:
  engine::Ref<engine::ui::Button> nextLevelButton;
  engine::Ref<engine::ui::Button> coinMultiplierButton;
  engine::Ref<engine::ui::Text> coinMultiplierText;
  engine::Ref<engine::ui::Text> gainedCoinText;
  // Where the coin display's particles start.
  engine::Ref<engine::Object> goldParticleStartPoint;

  // A plain claim: the UI manager pays gainedCoinAtLevel.
  engine::Event<> OnNextLevelRequested;
  // A multiplied claim, raised once the video has paid out: the UI manager pays
  // gainedCoinAtLevel x rewardedCoinMultiplier.
  engine::Event<> OnCoinMultiplierClicked;

  engine::Vec3 GetGoldParticleStartPosition() const;
  bool AreClaimButtonsVisible() const;

protected:
  void Awake() override;
  void OnShowPanel() override;

private:
  void OnClickedNextLevelButton();
  void OnClickedCoinMultiplierButton();
  void RewardedCoinMultiplier_OnRewarded();
  void SetClaimButtonsVisible(bool visible);

  engine::Connections _connections;
};
