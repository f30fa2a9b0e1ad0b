#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

// One strand of a hair field. It takes its world position and turns uncut whenever it is
// enabled; the HairController decides whether it lies inside the shave area.
class HairPart : public engine::Component
{
public:
  // World position taken when the strand was last enabled.
  const engine::Vec3& Position() const { return _position; }
  // Not cut yet.
  bool IsActive() const { return _isActive; }
  // Inside the controller's shave ellipse: cutting it counts towards the stage's progress.
  bool IsCutRequired() const { return _isCutRequired; }

  void SetIsActive(bool isActive) { _isActive = isActive; }
  void SetIsRequired(bool isCutRequired) { _isCutRequired = isCutRequired; }

protected:
  void OnEnable() override;

private:
  engine::Vec3 _position{0.0f};
  bool _isActive = false;
  bool _isCutRequired = false;
};
