#pragma once

#include "engine/core/Event.h"
#include "vela/core/AutoSingletonComponent.h"
#include "vela/core/ConsentMessages.h"
#include "vela/core/GameConfigMessages.h"
#include "vela/core/LogLevel.h"

#include <optional>
#include <string>

namespace engine
{
class Scene;
}

namespace vela
{

// The SDK's core. Created by AutoInitialize before the game's own objects, it runs the start-up
// chain once: log level, network wait (checked every second of real time), advertising id,
// attribution and social SDKs; with the id, the consent check, the game configuration and the
// analytics start in parallel; ads once consent is known, never for a VIP user.
class Vela : public AutoSingletonComponent<Vela>
{
public:
  static constexpr const char* kVIPUserKey = "Orvo.VIPUser";

  enum class StartupState
  {
    Created,
    WaitingForNetwork,
    AdvertisingIdRequested,
    IdKnown,
    ConsentComplete,
  };

  // Makes the SDK's start-up objects in `scene` (the core, the analytics front and the consent
  // dialog's canvas) and attaches the SDK to it; call once, before the scene's own components are
  // set up, and after the touch input is connected to the UI (see BuildGDPRCanvas).
  static void AutoInitialize(engine::Scene& scene);

  void SetVIPUser();
  bool IsVIPUser() const;

  StartupState State() const { return _state; }
  const std::string& AdvertisingId() const { return _advertisingId; }
  const std::optional<SessionConsentResult>& ConsentResult() const { return _consent; }
  const std::optional<GetGameConfigResponse>& Config() const { return _config; }

  // A stored or remote level outside the enumeration becomes the nearest one, with a warning.
  static LogLevel ClampLogLevel(int level, const char* source);

protected:
  void Awake() override;
  void Update() override;

private:
  engine::Routine CheckInternetConnection();
  void RequestAdvertisingIdentifier();
  void OnGetAdvertisingIdentifier(const std::string& id);
  void OnGDPRFlowComplete(const SessionConsentResult& result);
  void InitAds(const SessionConsentResult& result);
  void OnGetGameConfig(const GetGameConfigResponse& config);
  void StartCrossPromotion(const GetGameConfigResponse& config);
  void InitAttribution();
  void InitAnalytics();
  bool NetworkReachable() const;

  StartupState _state = StartupState::Created;
  std::string _advertisingId;
  std::optional<SessionConsentResult> _consent;
  std::optional<GetGameConfigResponse> _config;
  engine::Connection _pauseConnection;
};

} // namespace vela
