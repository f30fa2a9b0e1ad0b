#pragma once

namespace engine
{
class Scene;
}

namespace vela
{

// The scene the SDK's self-creating components live in while the application runs. The app (or a
// test) attaches its scene once; the attachment ends when that scene goes, which is the
// application quitting as far as the SDK is concerned.
class VelaRuntime
{
public:
  static void Attach(engine::Scene& scene);
  static void Detach();
  // The attached scene, or null when the application is not running.
  static engine::Scene* CurrentScene();
};

} // namespace vela
