#pragma once

// Plays stages of the stage test scene with the bots, as the autoplay does: each frame the bot
// of the running stage gives its touches, then the scene steps.

#include "app/bot/StageBot.h"
#include "game/stages/StageTestScene.h"

#include <functional>
#include <memory>

namespace bot_test
{

// Starts `stage` as the required stage and lets `bot` play it until it finishes or `maxFrames`
// pass. `afterStart` runs once the stage has started (a camera flight the stage waits for).
// Returns the frames it took, or -1 when it did not finish.
inline int PlayStage(stage_test::StageScene& world, BaseGameplayStage& stage, StageBot& bot,
                     int maxFrames = 3600, const std::function<void()>& afterStart = {})
{
  int finished = 0;
  engine::Connection c = stage.OnStageFinished.Subscribe(
      [&](BaseGameplayStage& s)
      {
        ++finished;
        s.StopGameplayStage(); // as the gameplay controller does
      });
  world.Prepare(stage);
  world.Start(stage);
  if (afterStart)
    afterStart();
  StageBotContext context{*world.scene, *world.camera, *world.touches, stage, world.wound};
  bot.Begin(context);
  for (int frame = 0; frame < maxFrames; ++frame)
  {
    if (finished > 0)
      return frame;
    bot.Frame(context);
    world.Step();
  }
  return -1;
}

} // namespace bot_test
