#pragma once

#include "engine/core/Scene.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform
{

// What the attribution SDK knows about the install.
struct AttributionInfo
{
  std::string adId, network, adGroup, campaign, creative, clickLabel, trackerName, trackerToken;
};

// A session or event report of the attribution SDK; `message` is empty for an empty report.
struct AttributionReport
{
  std::string message;
};

struct AttributionConfig
{
  std::string appToken;
  bool production = false; // the environment: production, else sandbox
  std::string logLevel;    // "debug" or "error"
  bool launchDeferredDeepLink = true;
  bool eventBuffering = false;
  bool sendInBackground = false;
  std::function<void(const AttributionInfo&)> onAttributionChanged;
  std::function<void(const AttributionReport&)> onSessionTracked, onSessionFailed, onEventTracked,
      onEventFailed;
};

struct AttributionEvent
{
  std::string token;
  std::map<std::string, std::string> callbackParameters;
  std::optional<std::pair<double, std::string>> revenue; // amount, currency
};

// The attribution SDK, simulated: scene.System<Attribution>(). Once started it reports an organic
// attribution and a tracked session on the next frame. Everything it is asked is recorded.
class Attribution : public engine::FrameSystem
{
public:
  explicit Attribution(engine::Scene&) {}

  void Configure(AttributionConfig config) { _config = std::move(config); }
  const std::optional<AttributionConfig>& config() const { return _config; }
  // Refused (false) without a configuration.
  bool Start();
  bool IsStarted() const { return _started; }
  // Null until the attribution is known.
  const std::optional<AttributionInfo>& CurrentAttribution() const { return _attribution; }

  void TrackEvent(AttributionEvent event);
  void TrackAdRevenue(const std::string& source, const std::string& impressionJson);

  const std::vector<AttributionEvent>& trackedEvents() const { return _events; }
  const std::vector<std::pair<std::string, std::string>>& adRevenue() const { return _revenue; }

  void OnInput() override;

private:
  std::optional<AttributionConfig> _config;
  bool _started = false;
  bool _reportPending = false;
  std::optional<AttributionInfo> _attribution;
  std::vector<AttributionEvent> _events;
  std::vector<std::pair<std::string, std::string>> _revenue;
};

} // namespace platform
