/*
 * Looks up parts of the game flow for the UI and asserts when one is missing. Each lookup checks
 * the flow first and then the part, passing the pointer on unchanged.
 */
#include "game/ui/FlowParts.h"

#include "engine/core/Assert.h"
#include "game/core/GameFlow.h"
#include "game/core/GameplayFlow.h"

#include <string>

namespace
{
const GameFlow* WiredFlow(const GameFlow* flow, const char* user)
{
  STITCHWORKS_ASSERT(flow, std::string(user) + ": no game flow (the scene build sets it)");
  return flow;
}

template <class T> T* WiredPart(T* part, const char* user, const char* what)
{
  STITCHWORKS_ASSERT(part, std::string(user) + ": the game flow has no " + what +
                               " (the scene build sets it)");
  return part;
}
} // namespace

GameData* FlowGameData(const GameFlow* flow, const char* user)
{
  // A null flow ends here with null: the part is neither read nor reported as a second fault.
  flow = WiredFlow(flow, user);
  return flow ? WiredPart(flow->gameData.Get(), user, "game data") : nullptr;
}

GameCamera* FlowCamera(const GameFlow* flow, const char* user)
{
  flow = WiredFlow(flow, user);
  return flow ? WiredPart(flow->gameCamera.Get(), user, "game camera") : nullptr;
}

GameplayFlow* FlowGameplay(const GameFlow* flow, const char* user)
{
  flow = WiredFlow(flow, user);
  return flow ? WiredPart(flow->GetGameplayController(), user, "gameplay controller") : nullptr;
}
