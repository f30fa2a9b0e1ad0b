#pragma once

#include "app/bot/StageBot.h"

#include <limits>
#include <optional>

namespace engine
{
class Object;
}

// A finger on a tool that follows it: once the tool is in place, the finger goes down on it and,
// kept down, steers it to the next target (the nearest thing left to work on, as a person looks
// for it) at a pace the tool can follow, until nothing is left and the stage is over.
class ToolChaseBot : public StageBot
{
public:
  // World units the finger moves per frame.
  float fingerStep = 0.004f;

  void Begin(const StageBotContext& context) override;
  void Frame(const StageBotContext& context) override;

protected:
  // The stage's tool once it is in place to be touched; null before (or on another stage).
  virtual const engine::Object* PlacedTool(BaseGameplayStage& stage) const = 0;
  // Where to steer next, seen from the tool at `tool`; nothing when no target is left.
  virtual std::optional<engine::Vec3> NextTarget(BaseGameplayStage& stage,
                                                 const engine::Vec3& tool) const = 0;

  // The position of the item of `items` nearest to `from` among those `position` gives one for.
  template <class Items, class Position>
  static std::optional<engine::Vec3> Nearest(const Items& items, const engine::Vec3& from,
                                             Position position)
  {
    std::optional<engine::Vec3> best;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& item : items)
      if (const std::optional<engine::Vec3> p = position(item))
        if (const float d = engine::math::Distance(*p, from); d < bestDistance)
        {
          bestDistance = d;
          best = p;
        }
    return best;
  }

private:
  bool _started = false;
  engine::Vec3 _finger{0.0f};
};
