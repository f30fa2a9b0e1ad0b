/*
 * Plans and carries out the drags of a bone stage, one at a time. Each frame first continues a
 * running drag through DragFrame, and only when none is running does PlanDrag choose the next
 * piece from the stage's current state. Nothing remembers which pieces are done: a piece that did
 * not arrive is simply found again by the next plan.
 */
#include "app/bot/BoneStageBot.h"

#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/stages/BoneFragment.h"
#include "game/stages/BoneStage.h"

namespace
{
// The drop point for the `index`-th of `count` pieces: on the half of the tray that shows (the
// tray's middle sits on the view's left edge), the pieces one above the other on the screen.
engine::Vec3 TraySpot(const engine::Object& tray, const engine::Camera& camera, int index,
                      int count)
{
  const engine::Transform& t = tray.transform();
  engine::Vec3 size(0.1f);
  if (const auto* box = tray.GetComponent<engine::BoxCollider>())
    size = box->size() * t.lossyScale();
  const engine::Vec3 right = camera.transform().right();
  const engine::Vec3 up = camera.transform().up();
  // Centres each piece in an equal slice: with 4 pieces the shares are 0.125, 0.375, 0.625 and
  // 0.875. The modulo lets repeated drops start over at the first spot.
  const float share = (static_cast<float>(index % count) + 0.5f) / static_cast<float>(count);
  // The camera's axes are flattened onto the ground so the offsets stay in the tray's plane; this
  // relies on a view whose up vector has a horizontal part.
  const engine::Vec3 across = glm::normalize(engine::Vec3(right.x, 0.0f, right.z));
  const engine::Vec3 along = glm::normalize(engine::Vec3(up.x, 0.0f, up.z));
  const float halfX = 0.5f * std::abs(glm::dot(across, engine::Vec3(size.x, 0.0f, size.z)));
  const float halfZ = 0.5f * std::abs(glm::dot(along, engine::Vec3(size.x, 0.0f, size.z)));
  // Aims at the top of the box, halfway towards its right edge in the view. With 4 pieces, the
  // first lies 0.6 of the half depth below the middle and the last 0.6 above.
  return t.position() + engine::Vec3(0.0f, 0.5f * size.y, 0.0f) + across * (halfX * 0.5f) +
         along * (halfZ * 1.6f * (share - 0.5f));
}
} // namespace

void BoneStageBot::Begin(const StageBotContext& context)
{
  StageBot::Begin(context);
  _trayDrops = 0;
}

bool BoneStageBot::PlanDrag(const StageBotContext& context, engine::Vec3& from,
                            engine::Vec3& to) const
{
  auto* stage = dynamic_cast<BoneStage*>(&context.stage);
  const engine::Object* tray = stage ? stage->trayTransform.Get() : nullptr;
  const engine::Object* trayBones = stage ? stage->bonesAtTrayParent.Get() : nullptr;
  // A drag planned while the camera or tray still moves would aim at points that are about to
  // change.
  if (!stage || !tray || !trayBones || !stage->IsActive() || !stage->IsCameraMoveEnded() ||
      !stage->IsPlaced() || stage->IsTrayMoving() || !tray->activeInHierarchy())
    return false;
  if (stage->GetSwapState() == SwapState::Dirty)
  {
    for (const auto& fragment : stage->DirtyBoneFragments())
    {
      const engine::Object* piece = fragment ? &fragment->object() : nullptr;
      // Pieces already parented to the tray have arrived and are skipped.
      if (!piece || !piece->activeInHierarchy() || piece->parent() == trayBones)
        continue;
      from = piece->transform().position();
      // The minimum of 1 keeps TraySpot from dividing by zero.
      to = TraySpot(*tray, context.camera, _trayDrops, std::max(stage->InitialBoneCount(), 1));
      return true;
    }
    return false;
  }
  for (const auto& child : trayBones->children())
  {
    if (!child->activeSelf() || child->IsDestroyed())
      continue;
    const auto* piece = child->GetComponent<BoneFragment>();
    if (!piece)
      continue;
    // The clean piece it stands for: the last one whose mesh name matches, as the stage picks.
    const BoneFragment* target = nullptr;
    for (const auto& clean : stage->CleanBoneFragments())
      if (clean && BoneStage::CompareMeshNames(piece->meshName, clean->meshName))
        target = clean.Get();
    if (!target)
      continue;
    from = child->transform().position();
    to = target->initialPosition;
    return true;
  }
  return false;
}

void BoneStageBot::Frame(const StageBotContext& context)
{
  CountFrame();
  auto* stage = dynamic_cast<BoneStage*>(&context.stage);
  if (!stage)
    return;
  const bool toTray = stage->GetSwapState() == SwapState::Dirty;
  // Only drags towards the tray advance the spot; drags back to the body leave it alone.
  if (DragFrame(context, [&] { _trayDrops += toTray ? 1 : 0; }))
    return;
  engine::Vec3 from, to;
  if (PlanDrag(context, from, to))
    StartDrag(context, from, to, dragFrames, holdFrames, settleFrames);
}

// Both stage kinds share one bot, since the swap state alone decides the drag's direction.
std::unique_ptr<StageBot> MakeBoneSwapBot()
{
  return std::make_unique<BoneStageBot>();
}

std::unique_ptr<StageBot> MakeBoneRepairBot()
{
  return std::make_unique<BoneStageBot>();
}
