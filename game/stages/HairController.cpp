/*
 * Keeps the strands of a hair field, marks those that must be cut and hides the ones near the
 * shaver. Enabling rebuilds the list and both counts; CutHair then lowers the active count and
 * reports the share cut so far.
 */
#include "game/stages/HairController.h"

#include "engine/core/Object.h"
#include "game/stages/HairPart.h"

bool HairController::IsInsideShaveArea(float pointX, float pointY) const
{
  const float dx = pointX - shaveAreaOffset.x;
  const float dy = pointY - shaveAreaOffset.y;
  return dx * dx / (shaveAreaRadiuses.x * shaveAreaRadiuses.x) +
             dy * dy / (shaveAreaRadiuses.y * shaveAreaRadiuses.y) <=
         1.0f;
}

void HairController::OnEnable()
{
  // Emptied first, so enabling the controller again lists no strand twice.
  _hairParts.clear();
  int required = 0;
  for (HairPart* part : object().GetComponentsInChildren<HairPart>(true))
  {
    const engine::Vec3& local = part->transform().localPosition();
    const bool inside = IsInsideShaveArea(local.x, local.y);
    part->SetIsRequired(inside);
    required += inside ? 1 : 0;
    _hairParts.emplace_back(part);
  }
  _activeHairCount = _cutRequiredHairCount = required;
}

void HairController::CutHair(const engine::Vec3& shaverPosition, float radius,
                             const std::function<void(float)>& progressAction,
                             const std::function<void()>& hairParticleAction)
{
  for (const auto& ref : _hairParts)
  {
    HairPart* part = ref.Get();
    // A strand exactly at the radius stays uncut. Strands already cut are skipped, so none is
    // counted twice while the shaver lingers over it.
    if (!part || !part->IsActive() ||
        engine::math::Distance(part->Position(), shaverPosition) >= radius)
      continue;
    part->SetIsActive(false);
    part->object().SetActive(false);
    if (part->IsCutRequired())
    {
      _activeHairCount -= 1;
      // With 40 required strands and 30 left after this cut, the reported progress is (40 - 30) /
      // 40 = 0.25.
      if (progressAction)
        progressAction(static_cast<float>(_cutRequiredHairCount - _activeHairCount) /
                       static_cast<float>(_cutRequiredHairCount));
    }
    if (hairParticleAction)
      hairParticleAction();
  }
}
