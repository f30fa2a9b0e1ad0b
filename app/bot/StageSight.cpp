#include "app/bot/StageSight.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/math/Bounds.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "game/flow/GameManager.h"
#include "game/stages/BoneFragment.h"
#include "game/stages/BoneStage.h"
#include "game/stages/GlassPickingGameplayStage.h"
#include "game/stages/GlassShard.h"
#include "game/stages/ObjectPicking.h"
#include "game/stages/Wound.h"

#include <algorithm>
#include <utility>

namespace app
{
namespace
{
// A box of the room as drawn: its world bounds and its name.
struct RoomBox
{
  engine::Bounds bounds;
  std::string name;
};

// The operating room's boxes (floor, table) and those of the theme shown (its floor and walls).
// They are drawn only, with no collider, so they are tested by their drawn bounds; every one of
// them stands square to the world axes.
std::vector<RoomBox> RoomBoxes(const engine::Scene& scene)
{
  std::vector<const engine::Object*> roots;
  if (const engine::Object* room = scene.Find("OperatingRoom"))
    roots.push_back(room);
  if (const auto* manager = scene.FindComponent<GameManager>())
    for (const auto& theme : manager->themes)
      if (theme)
        roots.push_back(theme.Get());
  std::vector<RoomBox> boxes;
  for (const engine::Object* root : roots)
    if (root->activeInHierarchy())
      for (const engine::MeshRenderer* renderer :
           root->GetComponentsInChildren<engine::MeshRenderer>())
        boxes.push_back({renderer->bounds(), renderer->object().name()});
  return boxes;
}

// Whether the segment from `from` to `to` passes through the box (slab test), short of `to` by a
// hair so that an object resting on a box is not hidden by it.
bool Crosses(const engine::Bounds& box, const engine::Vec3& from, const engine::Vec3& to)
{
  const engine::Vec3 d = to - from;
  const engine::Vec3 lo = box.min(), hi = box.max();
  float enter = 0.0f, leave = 1.0f - 1e-3f;
  for (int axis = 0; axis < 3; ++axis)
  {
    if (std::abs(d[axis]) < 1e-9f)
    {
      if (from[axis] < lo[axis] || from[axis] > hi[axis])
        return false;
      continue;
    }
    float t0 = (lo[axis] - from[axis]) / d[axis];
    float t1 = (hi[axis] - from[axis]) / d[axis];
    if (t0 > t1)
      std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave)
      return false;
  }
  return true;
}

class Sight
{
public:
  explicit Sight(const StageBotContext& context)
      : _context(context), _screen(context.scene.System<engine::Screen>().size()),
        _eye(context.camera.transform().position()), _room(RoomBoxes(context.scene))
  {
  }

  // Empty when the points are seen; else why not, as the end of a sentence.
  std::string Unseen(const std::vector<engine::Vec3>& points) const
  {
    std::string blocker;
    bool onScreen = false;
    for (const engine::Vec3& world : points)
    {
      const engine::Vec3 p = _context.camera.WorldToScreenPoint(world);
      if (p.z <= 0.0f || p.x < 0.0f || p.y < 0.0f || p.x > _screen.x || p.y > _screen.y)
        continue;
      onScreen = true;
      const RoomBox* box = InFront(world);
      if (!box)
        return {};
      if (blocker.empty())
        blocker = box->name;
    }
    return onScreen ? "is hidden behind the room (" + blocker + ")" : "is off screen";
  }

private:
  const RoomBox* InFront(const engine::Vec3& point) const
  {
    for (const RoomBox& box : _room)
      if (Crosses(box.bounds, _eye, point))
        return &box;
    return nullptr;
  }

  const StageBotContext& _context;
  engine::Vec2 _screen;
  engine::Vec3 _eye;
  std::vector<RoomBox> _room;
};

// The object's middle first, then the corners of its box collider; its position without one.
std::vector<engine::Vec3> SamplePoints(const engine::Object& object)
{
  const engine::Transform& t = object.transform();
  const auto* box = object.GetComponent<engine::BoxCollider>();
  if (!box)
    return {t.position()};
  std::vector<engine::Vec3> points{t.TransformPoint(box->center())};
  for (int corner = 0; corner < 8; ++corner)
  {
    const engine::Vec3 sign((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                            (corner & 4) ? 0.5f : -0.5f);
    points.push_back(t.TransformPoint(box->center() + sign * box->size()));
  }
  return points;
}
} // namespace

std::vector<std::string> NeededObjectsUnseen(const StageBotContext& context)
{
  const Sight sight(context);
  std::vector<std::string> unseen;
  // The wound by its two ends, which the tools work between.
  if (const Wound* wound = context.wound)
    if (wound->topReferencePoint && wound->bottomReferencePoint)
      if (std::string why = sight.Unseen({wound->topReferencePoint->transform().position(),
                                          wound->bottomReferencePoint->transform().position()});
          !why.empty())
        unseen.push_back("the wound " + why);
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
    if (object && object->activeInHierarchy())
      if (std::string why = sight.Unseen(SamplePoints(*object)); !why.empty())
        unseen.push_back(name + " " + why);
  return unseen;
}

} // namespace app
