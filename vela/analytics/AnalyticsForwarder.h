#pragma once

#include "vela/analytics/AnalyticsRecords.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vela
{

// Hands each analytics event to the platform's analytics SDK under the same event and parameter
// names. The platform layer installs a factory; without one, events go to the SDK's own
// collection service only.
class AnalyticsForwarder
{
public:
  using Factory = std::function<std::unique_ptr<AnalyticsForwarder>()>;

  virtual ~AnalyticsForwarder() = default;
  virtual void Initialize() {}
  virtual void LogEvent(const std::string& name, const std::vector<Parameter>& parameters) = 0;

  static void SetFactory(Factory factory);
  // A new forwarder from the installed factory; null when none is installed.
  static std::unique_ptr<AnalyticsForwarder> Create();
};

} // namespace vela
