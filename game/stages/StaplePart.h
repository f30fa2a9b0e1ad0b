#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine
{
class LineRenderer;
class Object;
} // namespace engine
class Wound;

// One staple: a line between two end markers. Once it has closed a fragment it follows the
// wound: its ends keep to the fragment's edges as the fragment's weight changes.
class StaplePart : public engine::Component
{
public:
  // Designer-set.
  engine::Ref<engine::Object> firstPoint;
  engine::Ref<engine::Object> secondPoint;
  // Two positions: 0 the first end, 1 the second.
  engine::Ref<engine::LineRenderer> lineRenderer;

  engine::Vec3 FirstPointPosition() const;
  engine::Vec3 SecondPointPosition() const;
  // Move the end marker and the matching line position.
  void SetFirstPointPosition(const engine::Vec3& position);
  void SetSecondPointPosition(const engine::Vec3& position);
  void SetLineRendererPoint(int pointIndex, const engine::Vec3& position);
  void SetWound(Wound& wound, int blendShapeIndex);
  // Records the distances of the ends from the crossing with the wound's axis, and the ends'
  // current positions as where they were drawn.
  void SetPointDistances(float firstPointDistance, float secondPointDistance);
  // Follows the wound's OnBlendShapeWeightChanged from now on (until unsubscribed or destroyed).
  void SubscribeToWound();
  void UnsubscribeFromWound();

  int BlendShapeIndex() const { return _blendShapeIndex; }
  Wound* GetWound() const { return _wound.Get(); }

  // Only for the fragment this staple closed: ends at the drawn positions moved towards each
  // other so that each sits the fragment's offset (plus its recorded distance) along the staple.
  void Wound_OnBlendShapeWeightChanged(int index, float weight, float actualWeight);

private:
  float _firstPointDistance = 0.0f;
  float _secondPointDistance = 0.0f;
  int _blendShapeIndex = 0;
  engine::Ref<Wound> _wound;
  engine::Vec3 _firstPointFirstTouchPoint{0.0f};
  engine::Vec3 _secondPointFirstTouchPoint{0.0f};
  engine::Connection _woundConnection;
};
