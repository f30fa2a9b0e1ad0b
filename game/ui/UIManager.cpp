/*
 * Connects the game's events to the panels: Awake subscribes to the game flow, the panels, the
 * gameplay flow, the hospital and the game data, and the handlers below pass control between them.
 * Loading ends in LoadingPanel_OnLoadingFinished, which initialises the game first and the panels
 * after it. Play moves the hospital view to the patient, and a later start request from the menu
 * fades out and starts the level. A claim pays the coins and schedules the next level. Fades and
 * delayed calls are kept in members, which also tell whether one is pending.
 */
#include "game/ui/UIManager.h"

#include "engine/core/Assert.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "game/core/Coins.h"
#include "game/core/GameCamera.h"
#include "game/core/GameData.h"
#include "game/core/GameFlow.h"
#include "game/core/GameplayFlow.h"
#include "game/hospital/HospitalManager.h"
#include "game/ui/DisclaimerPanel.h"
#include "game/ui/FinishPanel.h"
#include "game/ui/FlowParts.h"
#include "game/ui/GameplayPanel.h"
#include "game/ui/GiftRoomPanel.h"
#include "game/ui/GoldPanel.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/MenuPanel.h"
#include "game/ui/OperationToolsWidget.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/TapProgress.h"
#include "game/ui/UITweens.h"
#include "game/ui/UnitStageWidget.h"

void UIManager::Awake()
{
  // The coin counter and the disclaimer are not in this list, so switching panels does not touch
  // them directly; the counter follows panel events through SubscribeCoinDisplay.
  _allPanels = {engine::Ref<BaseUIPanel>(loadingPanel), engine::Ref<BaseUIPanel>(menuPanel),
                engine::Ref<BaseUIPanel>(gameplayPanel), engine::Ref<BaseUIPanel>(finishPanel),
                engine::Ref<BaseUIPanel>(giftRoomPanel)};
  // Before the subscriptions below, so the coin counter is left as placed.
  HideAllPanels(true);

  GameFlow* manager = gameManager.Get();
  if (STITCHWORKS_ASSERT(manager, "UIManager: no game manager (the scene build sets gameManager); "
                                  "the panels do not follow the game"))
  {
    _connections += manager->OnGameStateChanged.Subscribe(
        [this](GameState oldState, GameState newState)
        { GameManager_OnGameStateChanged(oldState, newState); });
    _connections += manager->OnShowDisclaimerPopupRequested.Subscribe(
        [this]
        {
          if (DisclaimerPanel* panel = disclaimerPanel.Get())
            panel->ShowPanel();
        });
  }
  if (LoadingPanel* panel = loadingPanel.Get())
    _connections +=
        panel->OnLoadingFinished.Subscribe([this] { LoadingPanel_OnLoadingFinished(); });
  if (MenuPanel* panel = menuPanel.Get())
  {
    _connections +=
        panel->OnGameStartRequested.Subscribe([this] { MenuPanel_OnGameStartRequested(); });
    _connections += panel->OnPlayClicked.Subscribe([this] { MenuPanel_OnPlayClicked(); });
    // The gift room is shown directly on its panel and not through UIManager::ShowPanel, which
    // would hide the menu beneath it.
    if (UnitStageWidget* widget = panel->unitStageWidget.Get())
      _connections += widget->OnGiftRequested.Subscribe(
          [this]
          {
            if (GiftRoomPanel* gift = giftRoomPanel.Get())
              gift->ShowPanel();
          });
  }
  SubscribeCoinDisplay(menuPanel.Get());
  SubscribeCoinDisplay(finishPanel.Get());
  SubscribeCoinDisplay(giftRoomPanel.Get());
  if (FinishPanel* panel = finishPanel.Get())
  {
    _connections +=
        panel->OnNextLevelRequested.Subscribe([this] { FinishPanel_OnNextLevelRequested(); });
    _connections +=
        panel->OnCoinMultiplierClicked.Subscribe([this] { FinishPanel_OnCoinMultiplierClicked(); });
  }
  // The panel events above are connected even without a game manager; the gameplay flow and the
  // game data below are looked up through it.
  if (!manager)
    return;
  if (GameplayFlow* controller = FlowGameplay(manager, "UIManager"))
  {
    _connections +=
        controller->OnGameplayStarted.Subscribe([this] { GameplayController_OnGameplayStarted(); });
    _connections +=
        controller->OnGameplayChanged.Subscribe([this] { GameplayController_OnGameplayChanged(); });
  }
  HospitalManager* hospital = hospitalManager.Get();
  if (STITCHWORKS_ASSERT(hospital, "UIManager: no hospital manager (the scene build sets "
                                   "hospitalManager); the menu misses the hospital's events"))
  {
    _connections +=
        hospital->OnPatientReady.Subscribe([this] { HospitalManager_OnPatientReady(); });
    _connections += hospital->OnHospitalMenuReady.Subscribe(
        [this]
        {
          if (MenuPanel* panel = menuPanel.Get())
            panel->SetPlayButtonVisible(true);
        });
    _connections += hospital->OnFocusedToUnlockedItem.Subscribe(
        [this]
        {
          if (MenuPanel* panel = menuPanel.Get())
            panel->SetPlayButtonVisible(false);
        });
  }
  if (GameData* data = FlowGameData(manager, "UIManager"))
    _connections += data->OnCurrencyChanged.Subscribe(
        [this](int oldCurrency, int newCurrency)
        { GameData_OnCurrencyChanged(oldCurrency, newCurrency); });
}

void UIManager::SubscribeCoinDisplay(BaseUIPanel* panel)
{
  if (!panel)
    return;
  // The counter stays while any of the three panels is shown: the gift room closing over the
  // menu must not take the counter off the menu.
  auto refresh = [this]
  {
    GoldPanel* gold = goldPanel.Get();
    if (!gold)
      return;
    // Worked out afresh from all three panels at each event, so it does not matter which of them
    // raised it.
    const bool shown = (menuPanel && menuPanel->IsShown()) ||
                       (finishPanel && finishPanel->IsShown()) ||
                       (giftRoomPanel && giftRoomPanel->IsShown());
    gold->SetVisible(shown);
  };
  _connections += panel->OnPanelShown.Subscribe(refresh);
  _connections += panel->OnPanelHidden.Subscribe(refresh);
}

// With forceHide, HidePanel also runs on panels that do not report themselves as shown. Awake uses
// this to bring them all to a known hidden state.
void UIManager::HideAllPanels(bool forceHide)
{
  for (const auto& ref : _allPanels)
    if (BaseUIPanel* panel = ref.Get(); panel && (forceHide || panel->IsShown()))
      panel->HidePanel();
}

void UIManager::ShowPanel(BaseUIPanel& panel)
{
  // A panel that is already shown is hidden here too and then shown again, so its hide and show
  // steps both run.
  HideAllPanels(false);
  panel.ShowPanel();
}

void UIManager::FadeOut(std::function<void()> onFaded)
{
  engine::ui::Image* image = fadeImage.Get();
  if (!image)
  {
    // Without a fade image the callback runs at once, before FadeOut returns, so a level start or
    // a finish does not depend on the image.
    if (onFaded)
      onFaded();
    return;
  }
  image->SetEnabled(true);
  // Held as a Ref so that the completion callback can tell whether the image still exists.
  engine::Ref<engine::ui::Image> imageRef(image);
  // The callback sits between the two fades, when the image is fully opaque, so whatever it
  // switches is hidden from the player.
  auto sequence = engine::Sequence::Create(*this)
                      .Append(UITweens::Fade(*image, 1.0f, kFadeDuration))
                      .AppendCallback(
                          [onFaded = std::move(onFaded)]
                          {
                            if (onFaded)
                              onFaded();
                          })
                      .Append(UITweens::Fade(*image, 0.0f, kFadeDuration))
                      .SetUnscaled();
  // A later fade owns the image from its start: an earlier one ending must not switch it off.
  const int fade = ++_fadeCount;
  // If fade 2 starts while fade 1 is running, _fadeCount is 2; fade 1 then ends with its own 1,
  // does not match, and leaves the image enabled for fade 2.
  _fadeSequence = sequence.OnComplete(
      [this, imageRef, fade]
      {
        if (fade == _fadeCount && imageRef)
          imageRef->SetEnabled(false);
      });
}

void UIManager::GameManager_OnGameStateChanged(GameState, GameState newState)
{
  switch (newState)
  {
  case GameState::Loading:
  {
    const GameData* data = FlowGameData(gameManager.Get(), "UIManager");
    // Without game data the longer wait of 5 seconds applies; the 3 second wait needs
    // isFirstSetRemoteValues to be set.
    _loadingDuration =
        data && data->isFirstSetRemoteValues ? kShortLoadingDuration : kLoadingDuration;
    if (LoadingPanel* panel = loadingPanel.Get())
    {
      // Set before the panel is shown, so that it opens with the wait chosen for this load.
      panel->loadingDuration = _loadingDuration;
      ShowPanel(*panel);
    }
    else
    {
      // A scene without panels (tools, tests of the game flow) still starts the game.
      if (_loadingWait)
        StopRoutine(_loadingWait);
      // Any earlier wait was stopped above, so entering Loading twice finishes loading once,
      // counted from the second entry.
      _loadingWait = StartRoutine(WaitForLoading(_loadingDuration));
    }
    break;
  }
  case GameState::Menu:
    if (MenuPanel* panel = menuPanel.Get())
      ShowPanel(*panel);
    break;
  case GameState::Gameplay:
    if (GameplayPanel* panel = gameplayPanel.Get())
      ShowPanel(*panel);
    break;
  case GameState::Finish:
    // The gameplay panel stays up while the image darkens; the camera reset and the panel change
    // happen together under the black.
    FadeOut(
        [this]
        {
          if (GameCamera* camera = FlowCamera(gameManager.Get(), "UIManager"))
            camera->ResetCameraForHospitalRoom();
          if (FinishPanel* panel = finishPanel.Get())
            ShowPanel(*panel);
        });
    break;
  default:
    // States without a panel of their own leave all the switched panels hidden.
    HideAllPanels(false);
    break;
  }
}

void UIManager::LoadingPanel_OnLoadingFinished()
{
  GameFlow* manager = gameManager.Get();
  if (!STITCHWORKS_ASSERT(manager, "UIManager: no game manager to initialise after loading"))
    return;
  // Order matters: the panels receive the manager after its own Initialize has run, and the unit
  // stage widget comes after the menu panel that holds it. Panels that are hidden at this moment
  // are initialised as well.
  manager->Initialize();
  for (const auto& ref : _allPanels)
    if (BaseUIPanel* panel = ref.Get())
      panel->Initialize(*manager);
  if (const MenuPanel* panel = menuPanel.Get())
    if (UnitStageWidget* widget = panel->unitStageWidget.Get())
      widget->Initialize();
}

engine::Routine UIManager::WaitForLoading(float seconds)
{
  co_await engine::WaitForSeconds{seconds};
  // Cleared before the call, so that a Loading state raised from inside it does not try to stop
  // the routine that is still running.
  _loadingWait.Reset();
  LoadingPanel_OnLoadingFinished();
}

void UIManager::MenuPanel_OnPlayClicked()
{
  FocusHospitalToPatient();
}

// With a hospital, the flow goes on when it raises OnPatientReady; without one, the handler is
// called directly, so both ways end in MenuPanel::PatientReady.
void UIManager::FocusHospitalToPatient()
{
  if (HospitalManager* hospital = hospitalManager.Get())
    hospital->FocusToPatient();
  else
    HospitalManager_OnPatientReady(); // a scene without a hospital view starts at once
}

void UIManager::HospitalManager_OnPatientReady()
{
  if (MenuPanel* panel = menuPanel.Get())
    panel->PatientReady();
}

void UIManager::MenuPanel_OnGameStartRequested()
{
  // The level is created while the screen is black. The state is checked straight after
  // StartGameplay, so a failed start is undone within the same callback.
  FadeOut(
      [this]
      {
        GameFlow* manager = gameManager.Get();
        if (!STITCHWORKS_ASSERT(manager, "UIManager: no game manager to start the level"))
          return;
        manager->StartGameplay(kStartGameplayDelay);
        // A level that could not be created leaves the game in the menu: the view goes back to
        // the building, whose arrival shows Play again.
        if (manager->CurrentGameState() == GameState::Menu)
        {
          if (HospitalManager* hospital = hospitalManager.Get())
            hospital->FocusBackToOriginalPosition();
          else if (MenuPanel* panel = menuPanel.Get())
            panel->SetPlayButtonVisible(true);
        }
      });
}

void UIManager::FinishPanel_OnNextLevelRequested()
{
  const GameData* data = FlowGameData(gameManager.Get(), "UIManager");
  // Without game data 0 coins are paid, but the next level still follows.
  PayAndGoToNextLevel(data ? data->gainedCoinAtLevel : 0, true);
}

void UIManager::FinishPanel_OnCoinMultiplierClicked()
{
  const GameData* data = FlowGameData(gameManager.Get(), "UIManager");
  // This claim pays the level's coins times rewardedCoinMultiplier and passes false, so that the
  // next level is requested without allowing an interstitial.
  PayAndGoToNextLevel(
      data ? Coins::Multiply(data->gainedCoinAtLevel, data->rewardedCoinMultiplier) : 0, false);
}

void UIManager::PayAndGoToNextLevel(int coins, bool canShowInterstitial)
{
  // The balance changes at once, and the move to the next level waits kNextLevelDelay. Leaving the
  // level does not affect the payment, because it is already made.
  if (GameData* data = FlowGameData(gameManager.Get(), "UIManager"))
    data->SetCurrency(Coins::Add(data->Currency(), coins), false);
  _nextLevelCall =
      engine::Tween::DelayedCall(*this, kNextLevelDelay,
                                 [this, canShowInterstitial]
                                 {
                                   // Cleared first, so that IsNextLevelPending is already false
                                   // for code that runs during NextStage and NextLevel. The menu's
                                   // stage widget advances before the game does.
                                   _nextLevelCall.Reset();
                                   if (const MenuPanel* panel = menuPanel.Get())
                                     if (UnitStageWidget* widget = panel->unitStageWidget.Get())
                                       widget->NextStage();
                                   GameFlow* m = gameManager.Get();
                                   if (STITCHWORKS_ASSERT(m, "UIManager: no game manager to "
                                                             "go to the next level"))
                                     m->NextLevel(canShowInterstitial);
                                 });
}

void UIManager::GameplayController_OnGameplayStarted()
{
  // Runs without the delay used for a gameplay change, so that the bar and the ring have this
  // level's stages from the start.
  InitializeGameplayWidgets();
  const GameplayFlow* controller = FlowGameplay(gameManager.Get(), "UIManager");
  const GameplayPanel* panel = gameplayPanel.Get();
  // This call shows, hides and reorders buttons that already exist;
  // OperationToolsWidget::Initialize must have built them from the full stage list before.
  if (OperationToolsWidget* widget = panel ? panel->operationToolsWidget.Get() : nullptr)
    if (controller)
      widget->InitializeForLevelStart(controller->LevelRequiredGameplayStageIndexes());
}

void UIManager::GameplayController_OnGameplayChanged()
{
  // Each change restarts the wait, so a burst gives one rebuild: changes at 0 s and 0.6 s lead to
  // a single rebuild at 1.6 s.
  _gameplayChangedCall.Kill();
  _gameplayChangedCall = engine::Tween::DelayedCall(*this, kGameplayChangedDelay,
                                                    [this]
                                                    {
                                                      _gameplayChangedCall.Reset();
                                                      InitializeGameplayWidgets();
                                                    });
}

void UIManager::InitializeGameplayWidgets()
{
  const GameplayFlow* controller = FlowGameplay(gameManager.Get(), "UIManager");
  const GameplayPanel* panel = gameplayPanel.Get();
  if (!controller || !panel)
    return;
  // The bar and the ring get the same list in the same order, so a stage has the same index in
  // both. Calling this again is a full restart: TapProgress goes back to stage 0 and 0%.
  const std::vector<BaseGameplayStage*> stages = controller->ActiveLevelGameplayStages();
  if (ProgressBar* bar = panel->progressBar.Get())
    bar->Initialize(stages);
  if (TapProgress* tap = panel->tapProgress.Get())
    tap->Initialize(stages);
}

void UIManager::GameData_OnCurrencyChanged(int oldCurrency, int newCurrency)
{
  // Both values are passed on, so the counter knows the balance it comes from as well as the new
  // one.
  if (GoldPanel* gold = goldPanel.Get())
    gold->UpdateGold(oldCurrency, newCurrency);
}
