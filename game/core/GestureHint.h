#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

#include <vector>

namespace engine
{
class Object;
class Transform;
} // namespace engine

// The hand of a stage's gesture hint, on the hint's object: while the object is shown, a looping
// tween moves `hand` through `path` (local points, straight from one to the next, back to the
// first), and, with hideAtFirstTouch, the first touch hides the object.
class GestureHint : public engine::Component
{
public:
  engine::Ref<engine::Object> hand;
  std::vector<engine::Vec3> path;
  float loopSeconds = 1.6f;
  bool hideAtFirstTouch = true;

  // Where the hand is `t` (0..1) of the way round the path.
  engine::Vec3 PointAt(float t) const;
  // Turns the hand upright on the screen of `camera` (fingers to its top edge, wrist to its
  // bottom), whatever the frame its path is laid out in.
  void TurnHandUpright(const engine::Transform& camera);

protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

private:
  engine::Tween _loop;
};
