#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine::ui
{
class PanelGroup;
}

class GameFlow;

// Base of every full-screen panel. A panel is shown and hidden through the UI panel group on its
// own object (added when the object has none): shown means opaque, interactable and taking
// touches; hidden means invisible, with its buttons dead and touches passing through. The object
// stays active either way, so a hidden panel keeps its state and its routines run on.
class BaseUIPanel : public engine::Component
{
public:
  // Keeps the game's flow for the panel's later use, then runs OnInitialize. The UI manager
  // calls it once the game has initialised, after the loading wait.
  void Initialize(GameFlow& gameManager);
  void ShowPanel();
  void HidePanel();

  bool IsShown() const { return _isShown; }
  // The flow given to Initialize; before that, the scene's one GameFlow (or null).
  GameFlow* GetGameManager() const;
  // The panel group on the panel's object, fetched (or added) on first use.
  engine::ui::PanelGroup& PanelGroup();

  engine::Event<> OnPanelShown;
  engine::Event<> OnPanelHidden;

protected:
  virtual void OnInitialize() {}
  // Alpha 0, not interactable, touches pass through.
  virtual void OnHidePanel();
  // Alpha 1, interactable, takes touches.
  virtual void OnShowPanel();

private:
  engine::Ref<engine::ui::PanelGroup> _panelGroup;
  engine::Ref<GameFlow> _gameManager;
  bool _isShown = false;
};
