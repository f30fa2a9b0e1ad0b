/*
 * Runs a small state machine that takes objects out of the wound one at a time. Frame waits out
 * Settle, then sends Choose, Approach, Grab and Pull to FrameWithTool or FrameByHand by the
 * stage's pick type, while both ways share Carry, Hold and Check in CarryFrame. Check leads back
 * to Choose, which looks at the stage again, so a failed attempt needs no record of its own. The
 * phases share _wait as their countdown and _to as the finger's last target, which the next drag
 * starts from.
 */
#include "app/bot/GlassPickingGameplayStageBot.h"

#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/stages/GlassPickingGameplayStage.h"
#include "game/stages/GlassShard.h"
#include "game/stages/ObjectPickingWithHand.h"
#include "game/stages/ObjectPickingWithTool.h"
#include "game/stages/Wound.h"

#include <cmath>

namespace
{
// Where a finger aims to touch an object: the middle of its collider.
engine::Vec3 ShardMiddle(const GlassShard& shard)
{
  // A shard without a box collider is aimed at by its own origin.
  const engine::Transform& t = shard.transform();
  const auto* collider = shard.GetComponent<engine::BoxCollider>();
  return t.TransformPoint(collider ? collider->center : engine::Vec3(0.0f));
}

// The first two are frame counts, the last two world units. At the default pullStep of 0.002, the
// longest pull of 0.4 lasts about 200 frames before the bot lets go.
constexpr int kGrabFrames = 90;
constexpr int kApproachFrames = 25;
constexpr float kApproachOffset = 0.035f;
constexpr float kLongestPull = 0.4f;
} // namespace

void GlassPickingGameplayStageBot::Begin(const StageBotContext& context)
{
  StageBot::Begin(context);
  _phase = Phase::Settle;
  _wait = settleFrames;
  _shard.Reset();
}

void GlassPickingGameplayStageBot::Frame(const StageBotContext& context)
{
  CountFrame();
  auto* stage = dynamic_cast<GlassPickingGameplayStage*>(&context.stage);
  ObjectPicking* picking = stage ? stage->ActivePicking() : nullptr;
  if (!picking)
    return;
  if (_phase == Phase::Settle)
  {
    // A wait of 70 uses up 70 frames with an active picking, and choosing starts on the one after.
    // Frames without a picking do not count.
    if (--_wait <= 0)
      _phase = Phase::Choose;
    return;
  }
  if (_phase == Phase::Carry || _phase == Phase::Hold || _phase == Phase::Check)
    CarryFrame(context);
  else if (stage->GetObjectPickType() == ObjectPickType::WithTool)
    FrameWithTool(context, *picking);
  else
    FrameByHand(context, *picking);
}

// Takes the first active, undestroyed child in hierarchy order, not the nearest one.
GlassShard* GlassPickingGameplayStageBot::NextShard(const ObjectPicking& picking) const
{
  const engine::Object* parent = picking.GlassParent();
  if (!parent)
    return nullptr;
  for (const auto& child : parent->children())
    if (child->activeSelf() && !child->IsDestroyed())
      if (auto* shard = child->GetComponent<GlassShard>())
        return shard;
  return nullptr;
}

// Uses the _offset that FrameWithTool or FrameByHand set earlier in the same frame. With a height
// of 2000 and an offset of 0.1 up the screen, the finger is put 200 pixels short of the point on
// that axis.
engine::Vec2 GlassPickingGameplayStageBot::Aim(const StageBotContext& context,
                                               const engine::Vec3& world) const
{
  const float height = context.scene.System<engine::Screen>().size().y;
  return ScreenOf(context, world) - engine::Vec2(_offset.x, _offset.y) * height;
}

engine::Vec3 GlassPickingGameplayStageBot::TrayPoint(const ObjectPicking& picking) const
{
  const engine::Object* tray = picking.trayTransform.Get();
  if (!tray)
    return engine::Vec3(0.0f);
  const engine::Transform& t = tray->transform();
  const auto* collider = tray->GetComponent<engine::BoxCollider>();
  const engine::Vec3 size = collider ? collider->size : engine::Vec3(0.0f);
  const engine::Vec3 scale = t.lossyScale();
  // The tray's middle sits on the view's left edge: aim into its half that shows.
  const engine::Vec3 top = t.position() + t.up() * (size.y * 0.5f * scale.y);
  const engine::Vec3 side = t.right() * (size.x * 0.3f * scale.x);
  // Flips the step so that it points towards world +x whichever way the tray is turned: a tray
  // whose right is -x, 0.2 wide at scale 1, gives -0.06 and becomes +0.06.
  return top + side * (side.x > 0.0f ? 1.0f : -1.0f);
}

void GlassPickingGameplayStageBot::StartCarry(const StageBotContext& context,
                                              const ObjectPicking& picking)
{
  _from = _to; // where the finger is
  _to = Aim(context, TrayPoint(picking));
  _step = 0;
  _phase = Phase::Carry;
}

void GlassPickingGameplayStageBot::FrameWithTool(const StageBotContext& context,
                                                 ObjectPicking& picking)
{
  auto& tool = static_cast<ObjectPickingWithTool&>(picking);
  _offset = tool.settings.plierOffset;
  switch (_phase)
  {
  case Phase::Settle:
    return;
  case Phase::Choose:
  {
    // The pliers already hold an object that is out of the skin, as after a missed drop, so it
    // goes to the tray without a new grab.
    if (tool.IsSnapped() && !tool.IsPullingGlass())
    {
      StartCarry(context, picking);
      return;
    }
    GlassShard* shard = NextShard(picking);
    if (!shard)
      return; // every object is out: the tray leaves and the stage finishes
    // The pliers grab whichever object is nearest their tip once the finger is over an object:
    // bring them beside this one over bare skin first, then over it.
    _shard = shard;
    const engine::Vec3 across =
        context.wound ? context.wound->transform().forward() : engine::Vec3(0.0f, 0.0f, 1.0f);
    _to = Aim(context, shard->transform().position() + across * kApproachOffset);
    // The finger can still be down here when Approach or Grab lost its object; it then slides over
    // instead of pressing anew.
    if (IsDown())
      MoveTo(context, _to);
    else
      Press(context, _to);
    _wait = kApproachFrames;
    _phase = Phase::Approach;
    return;
  }
  case Phase::Approach:
  {
    if (--_wait > 0)
      return;
    GlassShard* shard = _shard.Get();
    // The object may have gone during the approach, so the reference is looked up again before
    // aiming.
    if (!shard)
    {
      _phase = Phase::Choose;
      return;
    }
    _to = Aim(context, ShardMiddle(*shard));
    MoveTo(context, _to);
    _wait = kGrabFrames;
    _phase = Phase::Grab;
    return;
  }
  case Phase::Grab:
  {
    if (tool.IsSnapped())
    {
      // Along the lean, as it shows on the skin, of the object the pliers hold.
      _shard = tool.CurrentGlass();
      GlassShard* shard = _shard.Get();
      if (!shard)
      {
        _phase = Phase::Choose;
        return;
      }
      engine::Vec3 lean = shard->PullDirection();
      lean.y = 0.0f;
      const engine::Vec3 at = shard->ReferencePosition();
      const engine::Vec2 a = ScreenOf(context, at);
      const engine::Vec2 b = ScreenOf(context, at + glm::normalize(lean) * 0.05f);
      // A short stretch of 0.05 units at the object gives the screen scale: if it shows as 60
      // pixels, that is 1200 pixels per unit, and a pullStep of 0.002 moves the finger 2.4 pixels
      // a frame.
      _pixelsPerUnit = glm::length(b - a) / 0.05f;
      _pullDirection = glm::normalize(b - a);
      _from = _to;
      _step = 0;
      _phase = Phase::Pull;
      return;
    }
    if (--_wait > 0)
      return;
    Release(context); // the pliers did not reach it: lift and try again
    _phase = Phase::Choose;
    return;
  }
  case Phase::Pull:
  {
    // Snapped but no longer pulling means the object came free. The finger stays down and the
    // carry starts from where the pull ended.
    if (!tool.IsPullingGlass())
    {
      StartCarry(context, picking);
      return;
    }
    ++_step;
    const float along = pullStep * static_cast<float>(_step);
    if (along > kLongestPull)
    {
      Release(context);
      _phase = Phase::Choose;
      return;
    }
    // Measured from the start of the pull and not added up frame by frame, so rounding does not
    // build up along the drag.
    _to = _from + _pullDirection * (along * _pixelsPerUnit);
    MoveTo(context, _to);
    return;
  }
  case Phase::Carry:
  case Phase::Hold:
  case Phase::Check:
    return;
  }
}

void GlassPickingGameplayStageBot::FrameByHand(const StageBotContext& context,
                                               ObjectPicking& picking)
{
  auto& hand = static_cast<ObjectPickingWithHand&>(picking);
  _offset = engine::Vec3(0.0f);
  switch (_phase)
  {
  // Settle is handled in Frame, and the other two are entered by the pliers' way alone.
  case Phase::Settle:
  case Phase::Approach:
  case Phase::Pull:
    return;
  case Phase::Choose:
  {
    // Picking by hand starts with a new press, so a finger still down is lifted first and the
    // choice waits for the next frame.
    if (IsDown())
    {
      Release(context);
      return;
    }
    GlassShard* shard = NextShard(picking);
    if (!shard)
      return;
    _shard = shard;
    _from = _to = Aim(context, ShardMiddle(*shard));
    Press(context, _to);
    // Leaves three frames after the press for the drag to begin.
    _wait = 3;
    _phase = Phase::Grab;
    return;
  }
  case Phase::Grab:
    if (hand.IsDragging())
    {
      StartCarry(context, picking);
      return;
    }
    if (--_wait > 0)
      return;
    Release(context); // not picked up (the camera may still be flying): try again
    _wait = 10;
    // Check serves as a plain pause here: CarryFrame counts the ten frames down and returns to
    // Choose, which aims afresh at where the object then shows.
    _phase = Phase::Check;
    return;
  case Phase::Carry:
  case Phase::Hold:
  case Phase::Check:
    return;
  }
}

void GlassPickingGameplayStageBot::CarryFrame(const StageBotContext& context)
{
  switch (_phase)
  {
  case Phase::Carry:
  {
    ++_step;
    // Moves in equal steps: with carryFrames at 30, step 15 is halfway and step 30 lands on _to.
    const engine::Vec2 at =
        _from + (_to - _from) * (static_cast<float>(_step) / static_cast<float>(carryFrames));
    MoveTo(context, at);
    if (_step >= carryFrames)
    {
      _wait = holdFrames;
      _phase = Phase::Hold;
    }
    return;
  }
  case Phase::Hold:
    if (--_wait > 0)
      return;
    Release(context);
    // The stage gets a moment to settle the drop before Choose looks at what the pliers and the
    // wound still hold.
    _wait = 2;
    _phase = Phase::Check;
    return;
  case Phase::Check:
    if (--_wait > 0)
      return;
    // A missed drop leaves the object in the pliers (Choose carries it again) or back in the
    // wound (Choose picks it again).
    _phase = Phase::Choose;
    return;
  default:
    return;
  }
}

std::unique_ptr<StageBot> MakeGlassPickingGameplayStageBot()
{
  return std::make_unique<GlassPickingGameplayStageBot>();
}
