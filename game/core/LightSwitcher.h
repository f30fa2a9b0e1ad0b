#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

class GameplayFlow;

// Switches between the hospital lighting and the operating-room lighting: when a level's
// gameplay starts the hospital light object goes off and the operating-room one on, and the
// reverse when it finishes. Until the first level starts the scene's own state holds.
class LightSwitcher : public engine::Component
{
public:
  // Designer-set: the objects holding each room's lights.
  engine::Ref<engine::Object> hospitalLight;
  engine::Ref<engine::Object> operationRoomLight;
  // The controller whose gameplay events switch the lights.
  engine::Ref<GameplayFlow> gameplayController;

  // Subscribes to the gameplay controller; calling it again keeps a single subscription.
  void Initialize();
  bool IsOperationRoomLit() const;

private:
  void GameplayController_OnGameplayStarted();
  void GameplayController_OnGameplayFinished();
  void SetOperationRoom(bool operationRoom);
  engine::Connections _connections;
};
