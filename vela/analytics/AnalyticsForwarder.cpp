#include "vela/analytics/AnalyticsForwarder.h"

namespace vela
{
namespace
{
AnalyticsForwarder::Factory& InstalledFactory()
{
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
  return InstalledFactory() ? InstalledFactory()() : nullptr;
}

} // namespace vela
