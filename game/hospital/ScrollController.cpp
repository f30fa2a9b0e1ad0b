/*
 * Touch handlers turn the finger's travel into a height for the scroll item, and the per-frame
 * update carries the motion on once the finger is up. A touch start stores the item's position as
 * an anchor, moves place the item relative to it, and the touch end leaves a fling speed. The drag
 * flag decides who moves the item, so the update does nothing during a drag. Scrolling starts
 * disabled, so nothing moves before EnableScrolling(true).
 */
#include "game/hospital/ScrollController.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/core/TouchManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Touches shorter than this leave no fling.
constexpr float kMinFlingTouchTime = 0.05f;
// Fraction of the remaining gap closed per second: a 0.02 s frame closes about 5 * 0.02 = 10% of
// it.
constexpr float kSpringRate = 5.0f;
} // namespace

void ScrollController::Start()
{
  using Utilities::TouchManager;
  TouchManager* touches = TouchManager::Instance();
  if (!touches)
    return;
  _connections +=
      touches->onTouchBegan.Subscribe([this](Utilities::TouchInput t) { OnTouchBegan(t); });
  _connections +=
      touches->onTouchMoved.Subscribe([this](Utilities::TouchInput t) { OnTouchMoved(t); });
  _connections +=
      touches->onTouchEnded.Subscribe([this](Utilities::TouchInput t) { OnTouchEnded(t); });
}

// The drag flag is cleared on enabling too, so a finger already down moves nothing until a new
// touch begins.
void ScrollController::EnableScrolling(bool value)
{
  _isScrolling = false;
  _scrollingEnabled = value;
  _scrollFinishSpeed = 0.0f;
}

void ScrollController::OnTouchBegan(const Utilities::TouchInput&)
{
  engine::Transform* item = scrollItem ? &scrollItem->transform() : nullptr;
  if (!_scrollingEnabled || !item)
    return;
  _firstPosition = item->position();
  _scrollFinishSpeed = 0.0f;
  _scrollLastDeltaPos.reset();
  _isScrolling = true;
}

void ScrollController::OnTouchMoved(const Utilities::TouchInput& touch)
{
  engine::Transform* item = scrollItem ? &scrollItem->transform() : nullptr;
  if (!_scrollingEnabled || !_isScrolling || !item)
    return;
  // Measured from the anchor, not from the last move, so rounding doesn't build up: 100 pixels at
  // scrollSpeed 0.01 is 1 unit.
  const engine::Vec3 target =
      _firstPosition +
      engine::Vec3(0.0f, (touch.ScreenPosition.y - touch.FirstScreenPosition.y) * scrollSpeed,
                   0.0f);
  float y = target.y;
  const engine::Vec2 delta = touch.DeltaScreenPositionNormalized();
  // Only the part beyond the end is scaled: with maxY 10 and elastic 0.3, a target of 12 gives
  // 10.6.
  if (y > maxY)
    y = maxY + (y - maxY) * elastic;
  else if (y < minY)
    y = minY + (y - minY) * elastic;
  else if (_scrollLastDeltaPos && _scrollLastDeltaPos->y > 1.0f && delta.y < -1.0f)
  {
    // A turn from upward to downward starts the drag afresh from here.
    _firstPosition = item->position();
    if (Utilities::TouchManager* touches = Utilities::TouchManager::Instance())
      touches->ResetPositionData();
  }
  item->SetPosition(engine::Vec3(target.x, y, target.z));
  _scrollLastDeltaPos = delta;
}

void ScrollController::OnTouchEnded(const Utilities::TouchInput& touch)
{
  if (!_scrollingEnabled || !_isScrolling)
    return;
  // The fling takes the average speed of the whole touch, not that of its last moment.
  const float dy = (touch.ScreenPositionNormalized() - touch.FirstScreenPositionNormalized()).y;
  _scrollFinishSpeed =
      touch.TouchTime > kMinFlingTouchTime ? dy / touch.TouchTime * scrollSpeed : 0.0f;
  _isScrolling = false;
}

void ScrollController::Update()
{
  engine::Transform* item = scrollItem ? &scrollItem->transform() : nullptr;
  if (!_scrollingEnabled || _isScrolling || !item)
    return;
  const float dt = time().deltaTime();
  engine::Vec3 p = item->position();
  if (p.y < minY || p.y > maxY)
  {
    // Clamp picks the nearer end as the goal. The fling is zeroed below, or it would keep pushing
    // against the spring.
    p.y = engine::math::Lerp(p.y, engine::math::Clamp(p.y, minY, maxY), dt * kSpringRate);
    item->SetPosition(p);
    _scrollFinishSpeed = 0.0f;
  }
  if (std::fabs(_scrollFinishSpeed) < std::numeric_limits<float>::min())
    return;
  item->SetPosition(item->position() + engine::Vec3(0.0f, _scrollFinishSpeed * dt, 0.0f));
  // speed -= speed * dt + speed * (1 - inertia^0.1), i.e. speed *= inertia^0.1 - dt, with the
  // factor clamped at 0: a small inertia (or a long frame) would otherwise turn the fling around.
  const float factor = std::pow(engine::math::Clamp01(inertia), 0.1f) - dt;
  // With inertia 0.9 and a 0.0167 s frame the factor is about 0.9895 - 0.0167 = 0.973.
  _scrollFinishSpeed *= std::max(0.0f, factor);
}
