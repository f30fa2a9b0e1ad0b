#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <optional>

namespace engine
{
class Object;
class Transform;
} // namespace engine
namespace Utilities
{
struct TouchInput;
}

// Drags the scroll item up and down along world y with the first finger: a rubber band beyond
// [minY, maxY], a fling after the finger lifts that decays with `inertia`, and a spring back into
// range. Disabled, it ignores touches and its fling and spring stop.
class ScrollController : public engine::Component
{
public:
  // Designer-set.
  engine::Ref<engine::Object> scrollItem; // moves along world y only
  float scrollSpeed = 0.01f;              // world units per pixel of drag, and the fling's factor
  float inertia = 0.9f;                   // 0..1: how slowly a fling decays
  float elastic = 0.3f; // 0..1: how far the item follows the finger beyond the ends
  float minY = 0.0f;
  float maxY = 0.0f;

  // Also stops a drag and a running fling.
  void EnableScrolling(bool value);
  bool IsScrollingEnabled() const { return _scrollingEnabled; }
  bool IsDragging() const { return _isScrolling; }
  float FlingSpeed() const { return _scrollFinishSpeed; }

  void OnTouchBegan(const Utilities::TouchInput& touch);
  void OnTouchMoved(const Utilities::TouchInput& touch);
  void OnTouchEnded(const Utilities::TouchInput& touch);

protected:
  void Start() override;
  void Update() override;

private:
  bool _scrollingEnabled = false;
  float _scrollFinishSpeed = 0.0f;
  bool _isScrolling = false;
  std::optional<engine::Vec2> _scrollLastDeltaPos;
  engine::Vec3 _firstPosition{0.0f};
  engine::Connections _connections;
};
