#pragma once

#include "vela/core/AutoSingletonComponent.h"
#include "vela/core/GameConfigMessages.h"

#include <functional>
#include <string>

namespace vela
{

// Fetches the SDK's own remote settings once per run. The completion runs exactly once: with the
// service's answer, or with GetGameConfigResponse::Defaults() when the request fails in any way
// (nothing is retried, no error reaches the caller).
class GameConfig : public AutoSingletonComponent<GameConfig>
{
public:
  using Completion = std::function<void(const GetGameConfigResponse&)>;

  void Start(const std::string& userAdvertisingId, Completion onComplete);

  // The request Start sends for `userAdvertisingId`.
  GetGameConfigRequest MakeRequest(const std::string& userAdvertisingId) const;

private:
  // The engine's own start-up hook is not this Start.
  using AutoSingletonComponent<GameConfig>::Start;
  void Finish(const GetGameConfigResponse& config);

  Completion _onComplete;
};

} // namespace vela
