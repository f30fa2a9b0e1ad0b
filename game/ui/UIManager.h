#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/core/GameState.h"

#include <functional>
#include <vector>

namespace engine::ui
{
class Image;
}

class BaseUIPanel;
class DisclaimerPanel;
class FinishPanel;
class GameFlow;
class GameplayPanel;
class GiftRoomPanel;
class GoldPanel;
class HospitalManager;
class LoadingPanel;
class MenuPanel;

// Owns the full-screen panels and switches them with the game state: loading at start, the menu
// over the hospital view, the gameplay panel during an operation, the finish panel with the coin
// claim (after a fade to black), the gift room and the disclaimer on request. It runs the loading
// wait, the black fade of a level's start and end, pays the claimed coins, and routes balance
// changes to the coin counter.
class UIManager : public engine::Component
{
public:
  static constexpr float kShortLoadingDuration = 3.0f;
  static constexpr float kLoadingDuration = 5.0f;
  static constexpr float kFadeDuration = 0.3f;
  // Real time from a claim to the next level.
  static constexpr float kNextLevelDelay = 4.0f;
  // Real time from a change of gameplay to the rebuild of the progress bar and ring.
  static constexpr float kGameplayChangedDelay = 1.0f;
  static constexpr float kStartGameplayDelay = 1.0f;

  // Designer-set.
  engine::Ref<GameFlow> gameManager;
  engine::Ref<HospitalManager> hospitalManager;
  engine::Ref<LoadingPanel> loadingPanel;
  engine::Ref<MenuPanel> menuPanel;
  engine::Ref<GameplayPanel> gameplayPanel;
  engine::Ref<FinishPanel> finishPanel;
  engine::Ref<GoldPanel> goldPanel;
  engine::Ref<GiftRoomPanel> giftRoomPanel;
  engine::Ref<DisclaimerPanel> disclaimerPanel;
  engine::Ref<engine::ui::Image> fadeImage;

  // Loading, menu, gameplay, finish, gift room (the disclaimer is not switched with them).
  const std::vector<engine::Ref<BaseUIPanel>>& AllPanels() const { return _allPanels; }

  void HideAllPanels(bool forceHide);
  void ShowPanel(BaseUIPanel& panel);
  // Fades the full-screen image to black (0.3 s, real time), calls `onFaded`, and fades back.
  void FadeOut(std::function<void()> onFaded);

  // The loading wait chosen at the last Loading state.
  float LoadingDuration() const { return _loadingDuration; }
  bool IsFading() const { return static_cast<bool>(_fadeSequence); }
  // A claim was paid and the next level is pending.
  bool IsNextLevelPending() const { return static_cast<bool>(_nextLevelCall); }

protected:
  void Awake() override;

private:
  void GameManager_OnGameStateChanged(GameState oldState, GameState newState);
  void LoadingPanel_OnLoadingFinished();
  void MenuPanel_OnPlayClicked();
  void MenuPanel_OnGameStartRequested();
  void FinishPanel_OnNextLevelRequested();
  void FinishPanel_OnCoinMultiplierClicked();
  void GameplayController_OnGameplayStarted();
  void GameplayController_OnGameplayChanged();
  void HospitalManager_OnPatientReady();
  void GameData_OnCurrencyChanged(int oldCurrency, int newCurrency);
  void InitializeGameplayWidgets();
  void PayAndGoToNextLevel(int coins, bool canShowInterstitial);
  void FocusHospitalToPatient();
  void SubscribeCoinDisplay(BaseUIPanel* panel);
  engine::Routine WaitForLoading(float seconds);

  std::vector<engine::Ref<BaseUIPanel>> _allPanels;
  engine::Sequence _fadeSequence;
  int _fadeCount = 0;
  float _loadingDuration = kLoadingDuration;
  engine::RoutineHandle _loadingWait;
  engine::Tween _nextLevelCall;
  engine::Tween _gameplayChangedCall;
  engine::Connections _connections;
};
