#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/BaseGameplayStage.h"
#include "game/core/GameData.h"

class ObjectPicking;
class ObjectPickingWithHand;
class ObjectPickingWithTool;

// Removing glass shards and other foreign objects from a wound. Two ways exist, and the game
// data's objectPickType (read once, at Initialize, so a later change of the game data does not
// touch the running game) picks one: by hand (ObjectPickingWithHand) or with pliers
// (ObjectPickingWithTool). A level that names its own way (Level::objectPickType) is played that
// way; the next level without one goes back to the game data's. The stage forwards its lifecycle,
// its per-frame update and, by hand, its physics step to the chosen component and turns that
// component's events into the base-stage operations.
class GlassPickingGameplayStage : public BaseGameplayStage
{
public:
  // Designer-set.
  engine::Ref<ObjectPickingWithTool> objectPickingWithTool;
  engine::Ref<ObjectPickingWithHand> objectPickingWithHand;

  void Initialize(engine::Ref<GameCamera> gameCamera, engine::Ref<GameData> gameData) override;
  void InitializeForLevelStart(Level& level) override;
  void InitializeForGameplayStart(const Gameplay& gameplay) override;

  // The way in use: the current level's own, else the game data's as read at Initialize.
  ObjectPickType GetObjectPickType() const { return _objectPickType; }
  // The component in use; null before Initialize or when it is not set.
  ObjectPicking* ActivePicking() const;

protected:
  void OnStartGameplayStage() override;
  void OnStopGameplayStage() override;
  void Update() override;
  void FixedUpdate() override;

private:
  // Makes `type` the way in use and listens to that component only.
  void UseObjectPickType(ObjectPickType type);
  void Picking_OnFinishGameplayStage();

  ObjectPickType _objectPickType = ObjectPickType::WithHand;
  ObjectPickType _gameDataObjectPickType = ObjectPickType::WithHand;
  // Finished since the last start: a late tray callback must not finish it twice.
  bool _isFinished = false;
  engine::Ref<GameCamera> _gameCamera;
  engine::Connections _pickingConnections;
  // The stage's own tool, the pliers, as set before the first Initialize.
  GameplayStageToolData _pliersToolData;
  bool _pliersToolDataKept = false;
};
