/*
 * Handles the menu's two buttons and the delay before a level. A Play click hides the button and
 * raises OnPlayClicked; a later call to PatientReady starts the wait that ends in
 * OnGameStartRequested. _startWait holds that wait, whether the shared routine handler or the
 * panel itself runs it.
 */
#include "game/ui/MenuPanel.h"

#include "engine/core/Assert.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "game/core/BasicRoutineHandler.h"
#include "game/hospital/HospitalManager.h"
#include "game/monetisation/AdManager.h"

namespace
{
engine::Routine CallAfter(float seconds, std::function<void()> callback)
{
  co_await engine::WaitForSeconds{seconds};
  callback();
}
} // namespace

void MenuPanel::Awake()
{
  if (engine::ui::Button* button = playButton.Get())
    _connections += button->OnClick.Subscribe([this] { PlayButton_OnClick(); });
  SetPlayButtonVisible(true);
  if (engine::ui::Button* button = moreGamesButton.Get())
  {
    _connections += button->OnClick.Subscribe(
        []
        {
          if (AdManager* ads = AdManager::Instance())
            ads->ShowCrossPromotion();
        });
    // Hidden until Update finds a promotion ready.
    button->object().SetActive(false);
  }
}

void MenuPanel::Update()
{
  engine::ui::Button* button = moreGamesButton.Get();
  if (!button)
    return;
  const AdManager* ads = AdManager::Instance();
  const bool ready = ads && ads->IsCrossPromotionReady();
  // Readiness is polled each frame, but the object is touched only when the state changes.
  if (button->object().activeSelf() != ready)
    button->object().SetActive(ready);
}

bool MenuPanel::IsMoreGamesButtonVisible() const
{
  const engine::ui::Button* button = moreGamesButton.Get();
  return button && button->object().activeSelf();
}

void MenuPanel::PlayButton_OnClick()
{
  const HospitalManager* hospital = hospitalManager.Get();
  STITCHWORKS_ASSERT(hospital, "MenuPanel: no hospital manager (the scene build sets "
                               "hospitalManager); Play is taken as if the hospital were idle");
  if (hospital && hospital->CurrentMenuState != MenuState::Default)
    return;
  // The button is hidden before the event is raised, so a listener that shows it again is not
  // overruled.
  SetPlayButtonVisible(false);
  OnPlayClicked.Invoke();
}

void MenuPanel::PatientReady()
{
  StopStartWait();
  // The shared handler may outlive the panel, so the callback checks a Ref.
  engine::Ref<MenuPanel> self(this);
  auto raise = [self]
  {
    if (MenuPanel* panel = self.Get())
    {
      // Cleared first, so listeners see the wait as over and may start another.
      panel->_startWait.Reset();
      panel->OnGameStartRequested.Invoke();
    }
  };
  if (BasicRoutineHandler* handler = BasicRoutineHandler::Instance())
    _startWait = handler->WaitForSeconds(kPatientReadyDelay, raise);
  else
    _startWait = StartRoutine(CallAfter(kPatientReadyDelay, raise));
}

void MenuPanel::StopStartWait()
{
  // Stopped through the scene's routines because the wait may have been started by the handler and
  // not by this panel.
  if (_startWait)
    scene().routines().Stop(_startWait);
  _startWait.Reset();
}

void MenuPanel::SetPlayButtonVisible(bool visible)
{
  if (engine::ui::Button* button = playButton.Get())
    button->object().SetActive(visible);
}

bool MenuPanel::IsPlayButtonVisible() const
{
  const engine::ui::Button* button = playButton.Get();
  return button && button->object().activeSelf();
}
