/*
 * Records events and ad revenue as they come in, and answers a start one OnInput later through the
 * callbacks in the configuration.
 */
#include "platform/attribution/Attribution.h"

namespace platform
{

bool Attribution::Start()
{
  // A repeated start is refused too, so the session is reported once.
  if (!_config || _started)
    return false;
  _started = true;
  _reportPending = true;
  return true;
}

void Attribution::TrackEvent(AttributionEvent event)
{
  _events.push_back(std::move(event));
  if (_config && _config->onEventTracked)
    _config->onEventTracked(AttributionReport{"event " + _events.back().token + " tracked"});
}

void Attribution::TrackAdRevenue(const std::string& source, const std::string& impressionJson)
{
  _revenue.emplace_back(source, impressionJson);
}

void Attribution::OnInput()
{
  if (!_reportPending)
    return;
  // _config needs no check below: the flag is set only by Start, which requires a configuration,
  // and Configure can replace it but not clear it.
  _reportPending = false;
  AttributionInfo info;
  info.network = "Organic";
  info.trackerName = "Organic";
  info.trackerToken = "organic";
  _attribution = info;
  if (_config->onSessionTracked)
    _config->onSessionTracked(AttributionReport{"session tracked"});
  if (_config->onAttributionChanged)
    _config->onAttributionChanged(info);
}

} // namespace platform
