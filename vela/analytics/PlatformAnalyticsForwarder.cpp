/*
 * Copies an event's parameters into the platform's own list and logs it with the analytics system
 * of the current scene.
 */
#include "vela/analytics/PlatformAnalyticsForwarder.h"

#include "engine/core/Scene.h"
#include "platform/analytics/Analytics.h"
#include "vela/core/VelaRuntime.h"

namespace vela
{

void PlatformAnalyticsForwarder::LogEvent(const std::string& name,
                                          const std::vector<Parameter>& parameters)
{
  engine::Scene* scene = VelaRuntime::CurrentScene();
  // That system belongs to a scene, so without one the event is dropped, not kept for later.
  if (!scene)
    return;
  platform::Analytics::Parameters forwarded;
  forwarded.reserve(parameters.size());
  for (const Parameter& p : parameters)
    forwarded.emplace_back(p.Key, p.Value);
  scene->System<platform::Analytics>().LogEvent(name, std::move(forwarded));
}

} // namespace vela
