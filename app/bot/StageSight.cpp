#include "app/bot/StageSight.h"

#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/stages/BoneFragment.h"
#include "game/stages/BoneStage.h"
#include "game/stages/GlassPickingGameplayStage.h"
#include "game/stages/GlassShard.h"
#include "game/stages/ObjectPicking.h"
#include "game/stages/Wound.h"

namespace app
{
namespace
{
bool Shows(const StageBotContext& context, const std::vector<engine::Vec3>& points)
{
  const engine::Vec2 size = context.scene.System<engine::Screen>().size();
  for (const engine::Vec3& world : points)
  {
    const engine::Vec3 p = context.camera.WorldToScreenPoint(world);
    if (p.z > 0.0f && p.x >= 0.0f && p.y >= 0.0f && p.x <= size.x && p.y <= size.y)
      return true;
  }
  return false;
}

bool Shows(const StageBotContext& context, const engine::Object& object)
{
  const engine::Transform& t = object.transform();
  std::vector<engine::Vec3> points{t.position()};
  if (const auto* box = object.GetComponent<engine::BoxCollider>())
  {
    points = {t.TransformPoint(box->center())};
    for (int corner = 0; corner < 8; ++corner)
    {
      const engine::Vec3 sign((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                              (corner & 4) ? 0.5f : -0.5f);
      points.push_back(t.TransformPoint(box->center() + sign * box->size()));
    }
  }
  return Shows(context, points);
}
} // namespace

std::vector<std::string> NeededObjectsOffScreen(const StageBotContext& context)
{
  std::vector<std::string> off;
  // The wound by its two ends, which the tools work between.
  if (const Wound* wound = context.wound)
    if (wound->topReferencePoint && wound->bottomReferencePoint &&
        !Shows(context, {wound->topReferencePoint->transform().position(),
                         wound->bottomReferencePoint->transform().position()}))
      off.push_back("the wound");
  std::vector<std::pair<std::string, const engine::Object*>> needed;
  if (auto* glass = dynamic_cast<GlassPickingGameplayStage*>(&context.stage))
    if (const ObjectPicking* picking = glass->ActivePicking())
    {
      needed.emplace_back("the tray", picking->trayTransform.Get());
      int n = 0;
      if (const engine::Object* parent = picking->GlassParent())
        for (const auto& child : parent->children())
          if (child->activeSelf() && !child->IsDestroyed() && child->GetComponent<GlassShard>())
            needed.emplace_back("shard " + std::to_string(++n), child.get());
    }
  if (auto* bones = dynamic_cast<BoneStage*>(&context.stage))
  {
    needed.emplace_back("the tray", bones->trayTransform.Get());
    int n = 0;
    for (const auto& piece : bones->DirtyBoneFragments())
      if (piece)
        needed.emplace_back("dirty piece " + std::to_string(++n), &piece->object());
    n = 0;
    for (const auto& piece : bones->CleanBoneFragments())
      if (piece)
        needed.emplace_back("clean piece " + std::to_string(++n), &piece->object());
  }
  for (const auto& [name, object] : needed)
    if (object && object->activeInHierarchy() && !Shows(context, *object))
      off.push_back(name);
  return off;
}

} // namespace app
