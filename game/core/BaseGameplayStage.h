#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "game/core/GameState.h"
#include "game/core/Level.h"

#include <functional>
#include <optional>
#include <string>

class GameCamera;
class GameData;

// Name and icons of a stage's tool, shown by the progress bar and the tool selector.
struct GameplayStageToolData
{
  std::string toolName;
  std::string toolIcon;          // image name
  std::string toolActivatedIcon; // image name, shown while the tool is selected
};

class BaseGameplayStage;

// Where a stage's gesture hint is shown: its object's world position and rotation (the hint's
// path is laid out in that rotation's axes).
struct HintFrame
{
  engine::Vec3 position{0.0f};
  engine::Quat rotation = engine::math::Identity();
};

// The designer-set values every stage has: its id and its tool.
struct StageIdentity
{
  int stageId = 0;
  GameplayStageToolData toolData;

  void ApplyTo(BaseGameplayStage& stage) const;
};

// Base of every surgical stage. The gameplay controller drives the lifecycle:
//   Initialize (once, after loading) -> InitializeForLevelStart (each level using the stage) ->
//   InitializeForGameplayStart (first gameplay, then at every change of gameplay, also when the
//   new gameplay does not use the stage) -> StartGameplayStage / StopGameplayStage.
// A stage works while IsActive (and, with a tool, IsPlaced), reports its whole progress with
// IncreaseProgress and, once done and IsCorrectRequriedStage, calls FinishGameplayStage once.
class BaseGameplayStage : public engine::Component
{
public:
  // Designer-set.
  int stageId = 0;
  GameplayStageToolData toolData;
  // The gesture hint (a GestureHint's object): shown at a correct start, over the target the stage
  // places its tool at (without a tool, in front of the game camera), hidden at the first touch
  // and when the stage stops; never shown at a wrong start.
  engine::Ref<engine::Object> hint;
  // Where the hint shows for the gameplay the stage began with (on the wound along its axis, on
  // a piece...; set by the stage's registry entry). Unset or empty: over the target the stage
  // places its tool at, else in front of the game camera, in world axes.
  std::function<std::optional<HintFrame>(const BaseGameplayStage& stage, const Gameplay& gameplay)>
      hintFrame;

  // The object that shows this stage's gesture; stages with hint rules of their own return theirs.
  virtual engine::Object* HintObject() const { return hint.Get(); }
  bool IsHintShown() const
  {
    const engine::Object* h = HintObject();
    return h && h->activeInHierarchy();
  }

  bool IsActive() const { return _isActive; }
  bool IsPlaced() const { return _isPlaced; }
  bool IsCorrectRequriedStage() const { return _isCorrectRequiredStage; }
  GameCamera* GetGameCamera() const { return _gameCamera.Get(); }
  // Scaled game time at the last start.
  float StageStartTime() const { return _stageStartTime; }

  engine::Event<BaseGameplayStage&> OnStageFinished;
  engine::Event<float> OnProgressChanged;
  engine::Event<HapticPattern> OnVibrationRequested;

  // Keeps the game data; overrides call the base.
  virtual void Initialize(engine::Ref<GameCamera> gameCamera, engine::Ref<GameData> gameData);
  virtual void InitializeForLevelStart(Level& level) = 0;
  virtual void InitializeForGameplayStart(const Gameplay& gameplay) = 0;
  // What the gameplay controller calls: keeps the gameplay for the hint's frame, then
  // InitializeForGameplayStart.
  void BeginGameplay(const Gameplay& gameplay);

  void StartGameplayStage(bool isCorrectStage);
  // Stops the stage, then kills the placement without completing it.
  void StopGameplayStage();
  // Moves `tool` (activated first) to the world position over `duration` seconds; IsPlaced turns
  // true when it arrives. A second call replaces the first placement.
  void PlaceTool(engine::Object& tool, const engine::Vec3& targetPosition, float duration);

protected:
  virtual void OnStartGameplayStage() = 0;
  virtual void OnStopGameplayStage() = 0;

  // `amount` is the stage's whole progress so far, clamped to [0, 1].
  void IncreaseProgress(float amount);
  // Progress 1, then OnStageFinished(this).
  void FinishGameplayStage();
  void Vibrate(HapticPattern hapticType);

  // The shared game data (named Get... so that `GameData` stays the type name in stages).
  GameData* GetGameData() const { return _gameData.Get(); }
  void SetIsActive(bool value) { _isActive = value; }
  void SetIsPlaced(bool value) { _isPlaced = value; }

  void OnDestroy() override;

private:
  void KillPlacement();
  void ShowHint();

  bool _isActive = false;
  bool _isPlaced = false;
  bool _isCorrectRequiredStage = false;
  float _stageStartTime = 0.0f;
  // The last progress reported since the stage last finished was 1.
  bool _reportedComplete = false;
  engine::Ref<GameData> _gameData;
  engine::Ref<GameCamera> _gameCamera;
  bool _hasToolTarget = false;
  engine::Vec3 _toolTarget{0.0f};
  Gameplay _gameplay;
  engine::Tween _placementTween;
};
