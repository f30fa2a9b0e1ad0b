#pragma once

#include "vela/analytics/AnalyticsRecords.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vela
{

// Hands each analytics event to the platform's analytics SDK under the same event and parameter
// names. Without an installed factory, events go to the platform's analytics SDK
// (PlatformAnalyticsForwarder).
class AnalyticsForwarder
{
public:
  using Factory = std::function<std::unique_ptr<AnalyticsForwarder>()>;

  virtual ~AnalyticsForwarder() = default;
  virtual void Initialize() {}
  virtual void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) = 0;

  static void SetFactory(Factory factory);
  // A new forwarder from the installed factory, else the platform forwarder.
  static std::unique_ptr<AnalyticsForwarder> Create();
};

} // namespace vela
