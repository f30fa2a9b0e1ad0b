#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"
#include "game/core/GameState.h"

class GameCamera;
class GameData;
class GameplayFlow;

// What the parts of the game below the flow (the UI, the hospital, the lights, the ad and
// analytics managers) may know of the game's top-level controller: its state and the change of
// it, the game data and camera it drives, and the requests they may make of it. The game manager
// in game/flow implements it; the scene build hands it out as a Ref<GameFlow>, and Instance()
// finds the scene's one.
class GameFlow : public engine::Component,
                 public engine::SceneSingleton<GameFlow, engine::SecondInstance::Replaces>
{
public:
  // Instance(): the flow of the live scene, or null; the last one set up wins.

  // Designer-set references.
  engine::Ref<GameCamera> gameCamera;
  engine::Ref<GameData> gameData;

  // (old, new); raised on every change request, also when the state stays the same.
  engine::Event<GameState, GameState> OnGameStateChanged;
  engine::Event<> OnShowDisclaimerPopupRequested;

  virtual GameState CurrentGameState() const = 0;
  // The floor the next patient goes to.
  virtual int RandomFloorIndex() const = 0;
  // The controller of the stages of a level; null only in a scene built without one.
  virtual GameplayFlow* GetGameplayController() const = 0;

  // The start-up sequence after the loading wait; ends in Menu.
  virtual void Initialize() = 0;
  // The game-start request: the level is created and its first stage starts after `delay`.
  virtual void StartGameplay(float delay) = 0;
  virtual void NextLevel(bool canShowInterstitial) = 0;
  virtual void RestartGame() = 0;
  virtual void SaveGame() = 0;
  virtual void ShowInterstitial(InterstitialPosition interstitialPosition) = 0;
  virtual void Vibrate(HapticPattern hapticTypes) = 0;
};
