/*
 * Keeps a staple's two end markers and its line in step, and moves them when the wound fragment it
 * closed changes. The owner places the ends, records their distances, sets the wound and then
 * subscribes. From then on the wound's weight events drive the ends, computed from the recorded
 * positions.
 */
#include "game/stages/StaplePart.h"

#include "engine/core/Object.h"
#include "engine/render/LineRenderer.h"
#include "game/stages/Wound.h"

engine::Vec3 StaplePart::FirstPointPosition() const
{
  // Without a marker, the staple's own position stands in for the end.
  return firstPoint ? firstPoint->transform().position() : transform().position();
}

engine::Vec3 StaplePart::SecondPointPosition() const
{
  return secondPoint ? secondPoint->transform().position() : transform().position();
}

void StaplePart::SetFirstPointPosition(const engine::Vec3& position)
{
  if (firstPoint)
    firstPoint->transform().SetPosition(position);
  // The line is updated even when the marker is missing, so the drawing does not depend on the
  // markers.
  SetLineRendererPoint(0, position);
}

void StaplePart::SetSecondPointPosition(const engine::Vec3& position)
{
  if (secondPoint)
    secondPoint->transform().SetPosition(position);
  SetLineRendererPoint(1, position);
}

void StaplePart::SetLineRendererPoint(int pointIndex, const engine::Vec3& position)
{
  engine::LineRenderer* line = lineRenderer.Get();
  if (!line)
    return;
  // A line with fewer than two points is grown first, so that index 1 exists even if the second
  // end is set before the first.
  if (line->positionCount() < 2)
    line->SetPositionCount(2);
  line->SetPosition(pointIndex, position);
}

void StaplePart::SetWound(Wound& wound, int blendShapeIndex)
{
  _wound = &wound;
  _blendShapeIndex = blendShapeIndex;
}

void StaplePart::SetPointDistances(float firstPointDistance, float secondPointDistance)
{
  _firstPointDistance = firstPointDistance;
  _secondPointDistance = secondPointDistance;
  // Call this once the ends are where the finger left them: these positions are the fixed base for
  // later moves.
  _firstPointFirstTouchPoint = FirstPointPosition();
  _secondPointFirstTouchPoint = SecondPointPosition();
}

void StaplePart::SubscribeToWound()
{
  Wound* wound = _wound.Get();
  // With no wound set this does nothing, so SetWound has to come first.
  if (!wound)
    return;
  _woundConnection = wound->OnBlendShapeWeightChanged.Subscribe(
      [this](int index, float weight, float actualWeight)
      { Wound_OnBlendShapeWeightChanged(index, weight, actualWeight); });
}

void StaplePart::UnsubscribeFromWound()
{
  _woundConnection.Disconnect();
}

void StaplePart::Wound_OnBlendShapeWeightChanged(int index, float, float)
{
  const Wound* wound = _wound.Get();
  if (!wound || index != _blendShapeIndex)
    return;
  const float o = wound->GetOffset(index);
  const float c = wound->blendShapeClosedOffset;
  const engine::Vec3& p1 = _firstPointFirstTouchPoint;
  const engine::Vec3& p2 = _secondPointFirstTouchPoint;
  // Both ends start from the recorded positions, not the current ones, so repeated events do not
  // add up. With ends at x = 0 and 0.1, both distances 0.05 and o + c = 0, the two ends meet at
  // 0.05; a sum of -0.01 puts them at 0.04 and 0.06.
  SetFirstPointPosition(p1 + engine::math::Normalized(p2 - p1) * (o + _firstPointDistance + c));
  SetSecondPointPosition(p2 + engine::math::Normalized(p1 - p2) * (o + _secondPointDistance + c));
}
