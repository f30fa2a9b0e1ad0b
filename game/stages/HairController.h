#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

#include <functional>
#include <vector>

class HairPart;

// The hair field of a gameplay: every HairPart below this object. Strands whose own local
// position (x, y, relative to their parent) lies in the shave ellipse must be cut; the others
// can be shaved too but never count. The counts are taken when the controller is enabled.
class HairController : public engine::Component
{
public:
  // Designer-set: centre and half-axes of the shave ellipse in local x-y.
  engine::Vec2 shaveAreaOffset{0.0f};
  engine::Vec2 shaveAreaRadiuses{0.1f};

  // ((x - offset.x)^2 / radius.x^2) + ((y - offset.y)^2 / radius.y^2) <= 1.
  bool IsInsideShaveArea(float pointX, float pointY) const;

  // Cuts (hides) every uncut strand closer than `radius` to `shaverPosition`, in strand order.
  // For each required one the whole progress so far goes to `progressAction`; every cut strand
  // calls `hairParticleAction`.
  void CutHair(const engine::Vec3& shaverPosition, float radius,
               const std::function<void(float)>& progressAction,
               const std::function<void()>& hairParticleAction);

  // Required strands not cut yet.
  int ActiveHairCount() const { return _activeHairCount; }
  void SetActiveHairCount(int count) { _activeHairCount = count; }
  int CutRequiredHairCount() const { return _cutRequiredHairCount; }
  // Every strand below the controller, inactive ones included (a destroyed one reads empty).
  const std::vector<engine::Ref<HairPart>>& HairParts() const { return _hairParts; }

protected:
  void OnEnable() override;

private:
  std::vector<engine::Ref<HairPart>> _hairParts;
  int _activeHairCount = 0;
  int _cutRequiredHairCount = 0;
};
