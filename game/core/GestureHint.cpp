/*
 * Moves a hand object around a closed path by an endless tween from 0 to 1. Enabling starts the
 * tween, so hand, path and loop time must be set by then. Disabling or destroying stops it.
 */
#include "game/core/GestureHint.h"

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "game/core/InputHandler.h"

#include <algorithm>
#include <cmath>

engine::Vec3 GestureHint::PointAt(float t) const
{
  if (path.empty())
    return engine::Vec3(0.0f);
  const size_t n = path.size();
  const float along = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(n);
  // At t = 1 `along` equals n, so the index is held at n - 1 and f becomes 1, which lands on
  // path[0]. With 4 points, t = 0.625 gives 2.5, halfway from point 2 to point 3.
  const size_t i = std::min(static_cast<size_t>(along), n - 1);
  const float f = along - static_cast<float>(i);
  return path[i] + (path[(i + 1) % n] - path[i]) * f;
}

void GestureHint::TurnHandUpright(const engine::Transform& camera)
{
  engine::Object* h = hand.Get();
  engine::Vec3 up = camera.up();
  // A level camera has no horizontal up to normalize, so the hand then keeps its rotation.
  up.y = 0.0f;
  if (h && glm::length(up) > 1e-6f)
    h->transform().SetRotation(engine::math::LookRotation(glm::normalize(up)));
}

void GestureHint::OnEnable()
{
  if (!hand || path.size() < 2 || loopSeconds <= 0.0f)
    return;
  _loop.Kill(false);
  engine::Ref<engine::Object> moved = hand;
  engine::Ref<GestureHint> self = *this;
  _loop = engine::Tween::FromTo(
              scene(),
              [moved, self](const float& t)
              {
                if (moved && self)
                  moved->transform().SetLocalPosition(self->PointAt(t));
              },
              0.0f, 1.0f, loopSeconds)
              .SetEase(engine::Ease::Linear)
              .SetLoops(-1)
              .SetOwner(*this);
}

void GestureHint::OnDisable()
{
  _loop.Kill(false);
  _loop.Reset();
}

void GestureHint::OnDestroy()
{
  OnDisable();
}

void GestureHint::Update()
{
  if (hideAtFirstTouch && InputHandler::GetMouseButtonDown())
    object().SetActive(false);
}
