#pragma once

#include "vela/analytics/AnalyticsForwarder.h"

namespace vela
{

// The default forwarder: hands each event to the analytics SDK of the scene the SDK runs in
// (platform::Analytics), parameters in their order.
class PlatformAnalyticsForwarder : public AnalyticsForwarder
{
public:
  void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) override;
};

} // namespace vela
