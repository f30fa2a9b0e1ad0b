#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneSingleton.h"

#include <functional>

// Runs one-line timed callbacks for code that is not itself a component. One per scene, reached
// through Instance(); a second one destroys its own object at set-up.
class BasicRoutineHandler : public engine::Component,
                            public engine::SceneSingleton<BasicRoutineHandler>
{
public:
  // After `seconds` of scaled game time, calls `callback` once.
  engine::RoutineHandle WaitForSeconds(float seconds, std::function<void()> callback);
  // From the next frame on, every frame: elapsed += the scaled frame time, onUpdate(elapsed
  // clamped to [0, seconds]); once elapsed reaches `seconds`, onComplete once.
  engine::RoutineHandle UpdateForSeconds(float seconds, std::function<void(float)> onUpdate,
                                         std::function<void()> onComplete);

protected:
  void Awake() override;
  void OnDestroy() override;
};
