/*
 * Picks the forwarder for analytics events: Create asks the factory held here on each call, and
 * while that is empty it builds a PlatformAnalyticsForwarder.
 */
#include "vela/analytics/AnalyticsForwarder.h"

#include "vela/analytics/PlatformAnalyticsForwarder.h"

namespace vela
{
namespace
{
AnalyticsForwarder::Factory& InstalledFactory()
{
  // Built on first use, so SetFactory also works during static initialisation.
  static AnalyticsForwarder::Factory factory;
  return factory;
}
} // namespace

void AnalyticsForwarder::SetFactory(Factory factory)
{
  InstalledFactory() = std::move(factory);
}

std::unique_ptr<AnalyticsForwarder> AnalyticsForwarder::Create()
{
  if (InstalledFactory())
    return InstalledFactory()();
  return std::make_unique<PlatformAnalyticsForwarder>();
}

} // namespace vela
