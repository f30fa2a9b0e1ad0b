/*
 * Holds one non-owning scene pointer for the whole program, set by Attach and cleared by Detach or
 * the scene's teardown.
 */
#include "vela/core/VelaRuntime.h"

#include "engine/core/Scene.h"

namespace vela
{
namespace
{
engine::Scene*& Attached()
{
  static engine::Scene* scene = nullptr; // non-owning; cleared by the scene's teardown
  return scene;
}
} // namespace

void VelaRuntime::Attach(engine::Scene& scene)
{
  if (Attached() == &scene)
    return;
  Attached() = &scene;
  scene.OnTeardown(
      [&scene]
      {
        // Another scene may have been attached since; the old one's teardown must leave it in
        // place.
        if (Attached() == &scene)
          Attached() = nullptr;
      });
}

void VelaRuntime::Detach()
{
  Attached() = nullptr;
}

engine::Scene* VelaRuntime::CurrentScene()
{
  return Attached();
}

} // namespace vela
