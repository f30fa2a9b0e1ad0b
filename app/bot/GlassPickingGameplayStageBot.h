#pragma once

#include "app/bot/StageBot.h"
#include "engine/core/Ref.h"

namespace engine
{
class Object;
}
class GlassShard;
class ObjectPicking;

// Picks every foreign object out of the wound, in whichever way the stage runs.
// With pliers: once the pliers and the tray have arrived, brings them beside an object over bare
// skin, then holds the finger over the object until the pliers grab it, drags along the object's
// lean on the skin until it comes free, carries it over the tray and lifts the finger there. By
// hand: touches an object, drags it over the tray and lets go. An object that did not land is tried
// again.
class GlassPickingGameplayStageBot : public StageBot
{
public:
  // Frames to wait at the start, for the pliers' placement and the tray's slide.
  int settleFrames = 70;
  // World units the finger moves along the skin per frame while pulling.
  float pullStep = 0.002f;
  // Frames of the carry over to the tray.
  int carryFrames = 30;
  int holdFrames = 8;

  void Begin(const StageBotContext& context) override;
  void Frame(const StageBotContext& context) override;

private:
  enum class Phase
  {
    Settle,
    Choose,
    Approach,
    Grab,
    Pull,
    Carry,
    Hold,
    Check,
  };
  void FrameWithTool(const StageBotContext& context, ObjectPicking& picking);
  void FrameByHand(const StageBotContext& context, ObjectPicking& picking);
  // The next object still in the wound; null when none is left.
  GlassShard* NextShard(const ObjectPicking& picking) const;
  // Where on the screen to put the finger so that the ray (the finger plus `offset` screen
  // heights) meets `world`.
  engine::Vec2 Aim(const StageBotContext& context, const engine::Vec3& world) const;
  // A point on the part of the tray that shows at the edge of the view.
  engine::Vec3 TrayPoint(const ObjectPicking& picking) const;
  void StartCarry(const StageBotContext& context, const ObjectPicking& picking);
  // Over to the tray, a short hold, the release, and a look at what landed.
  void CarryFrame(const StageBotContext& context);

  Phase _phase = Phase::Settle;
  int _wait = 0;
  int _step = 0;
  engine::Ref<GlassShard> _shard;
  engine::Vec3 _offset{0.0f};
  engine::Vec2 _from{0.0f};
  engine::Vec2 _to{0.0f};
  engine::Vec2 _pullDirection{0.0f};
  float _pixelsPerUnit = 0.0f;
};
