#pragma once

#include "engine/input/TouchSource.h"

#include <memory>
#include <utility>

namespace engine
{
class Scene;
}

namespace app
{

// Gives one touch source to both readers of touches in the scene: Input (components, stages,
// the tool) and the UISystem's touch pass (buttons, toggles, "pointer over UI"). The source is
// polled once per frame by whichever of them asks first, and both see the same touches in the
// same frame, whatever order the two systems were created in. A touch that presses a button is
// therefore also seen by the game as over the UI, so it does not move the tool.
//
// Replaces the scene's Input source and the UISystem's touch provider.
void InstallFrameTouchSource(engine::Scene& scene, std::unique_ptr<engine::TouchSource> source);

// Makes a source of type S, installs it and returns it for the caller to drive. It lives as long
// as the scene's Input keeps it (until the scene goes or the source is replaced).
template <class S, class... Args> S& InstallFrameTouchSource(engine::Scene& scene, Args&&... args)
{
  auto source = std::make_unique<S>(std::forward<Args>(args)...);
  S& ref = *source;
  InstallFrameTouchSource(scene, std::move(source));
  return ref;
}

} // namespace app
