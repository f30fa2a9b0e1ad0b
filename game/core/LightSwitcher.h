#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

class GameplayController;

// Switches between the hospital lighting and the operation-room lighting as a level's gameplay
// starts and ends. Placeholder in that the "lights" are plain objects until the renderer has
// light sources.
class LightSwitcher : public engine::Component
{
public:
  engine::Ref<engine::Object> hospitalLight;
  engine::Ref<engine::Object> operationRoomLight;
  engine::Ref<GameplayController> gameplayController;

  void Initialize();

private:
  void SetOperationRoom(bool operationRoom);
  engine::Connections _connections;
};
