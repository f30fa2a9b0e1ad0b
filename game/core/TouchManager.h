#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"
#include "engine/math/Math.h"

class GameCamera;

namespace Utilities
{

enum class TouchPhase : int32_t
{
  Started = 0,
  Moved = 1,
  Ended = 2,
  NotActive = 3,
};

// The first touch as a per-frame record. Screen values are pixels, world values world units.
struct TouchInput
{
  engine::Vec2 FirstWorldPosition{0.0f};
  engine::Vec2 WorldPosition{0.0f};
  engine::Vec2 FirstScreenPosition{0.0f};
  engine::Vec2 ScreenPosition{0.0f};
  engine::Vec2 DeltaScreenPosition{0.0f};
  engine::Vec2 DeltaWorldPosition{0.0f};
  TouchPhase Phase = TouchPhase::NotActive;
  float TouchTime = 0.0f; // seconds the touch has been held
  // The screen height in pixels when the record was made; the normalised values use it.
  float ScreenHeight = 1280.0f;

  // Pixel values in a unit in which the screen is 720 high.
  engine::Vec2 FirstScreenPositionNormalized() const { return Normalized(FirstScreenPosition); }
  engine::Vec2 ScreenPositionNormalized() const { return Normalized(ScreenPosition); }
  engine::Vec2 DeltaScreenPositionNormalized() const { return Normalized(DeltaScreenPosition); }

private:
  engine::Vec2 Normalized(const engine::Vec2& pixels) const
  {
    return ScreenHeight > 0.0f ? pixels / ScreenHeight * 720.0f : engine::Vec2(0.0f);
  }
};

// Turns the first touch into a record with start, current and delta positions, and raises one
// event per frame by its phase: began, moved (every frame while held, also without movement) or
// ended. One per scene, reached through Instance(); a second one destroys its own object.
class TouchManager : public engine::Component, public engine::SceneSingleton<TouchManager>
{
public:
  // Designer-set: the camera that turns screen positions into world positions; without one the
  // world positions are the screen positions.
  engine::Ref<GameCamera> touchEventCamera;

  engine::Event<TouchInput> onTouchBegan;
  engine::Event<TouchInput> onTouchMoved;
  engine::Event<TouchInput> onTouchEnded;

  const TouchInput& Touch() const { return _touch; }
  // Restarts the measurement of a drag: the first positions become the current ones.
  void ResetPositionData();

protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

private:
  engine::Vec2 ScreenToWorld(const engine::Vec2& screen) const;
  TouchInput _touch;
};

} // namespace Utilities
