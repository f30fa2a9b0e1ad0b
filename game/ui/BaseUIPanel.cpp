/*
 * Switches a panel between shown and hidden by setting its panel group, not by deactivating its
 * object. ShowPanel and HidePanel set the flag, run the virtual hook and raise the event last, so
 * listeners find the panel already in its new state.
 */
#include "game/ui/BaseUIPanel.h"

#include "engine/core/Object.h"
#include "engine/ui/PanelGroup.h"
#include "game/core/GameFlow.h"

void BaseUIPanel::Initialize(GameFlow& gameManager)
{
  _gameManager = &gameManager;
  OnInitialize();
}

GameFlow* BaseUIPanel::GetGameManager() const
{
  if (GameFlow* manager = _gameManager.Get())
    return manager;
  return GameFlow::Instance();
}

engine::ui::PanelGroup& BaseUIPanel::PanelGroup()
{
  // Cached after the first call, so later changes of visibility skip the component lookup.
  if (!_panelGroup)
  {
    engine::ui::PanelGroup* group = GetComponent<engine::ui::PanelGroup>();
    _panelGroup = group ? group : &object().AddComponent<engine::ui::PanelGroup>();
  }
  return *_panelGroup;
}

void BaseUIPanel::ShowPanel()
{
  _isShown = true;
  OnShowPanel();
  OnPanelShown.Invoke();
}

void BaseUIPanel::HidePanel()
{
  _isShown = false;
  OnHidePanel();
  OnPanelHidden.Invoke();
}

// An override must call this version, or the panel stays visible and keeps taking touches.
void BaseUIPanel::OnHidePanel()
{
  engine::ui::PanelGroup& group = PanelGroup();
  group.SetAlpha(0.0f);
  group.interactable = false;
  group.blocksInput = false;
}

void BaseUIPanel::OnShowPanel()
{
  engine::ui::PanelGroup& group = PanelGroup();
  group.SetAlpha(1.0f);
  group.interactable = true;
  group.blocksInput = true;
}
