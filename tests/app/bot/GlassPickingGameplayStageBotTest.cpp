/*
 * Lets the bot pick four objects out of a wound, by hand and with the tool, with the wound
 * straight and turned by 35 degrees. The picking scene has its own start call, so the test drives
 * the frame loop itself instead of using PlayStage: the bot gives its touches, then the scene
 * steps, until the stage reports its end.
 */
#include "app/bot/GlassPickingGameplayStageBot.h"

#include "app/bot/BotHarness.h"
#include "game/stages/PickingTestScene.h"

#include <gtest/gtest.h>

namespace
{

// Four objects of every shape leaning both ways, as a level lays them out.
content::GlassDefinition FourObjects()
{
  content::GlassDefinition glass;
  const content::ShardShape shapes[] = {content::ShardShape::Shard, content::ShardShape::Splinter,
                                        content::ShardShape::Sliver, content::ShardShape::Shard};
  for (int i = 0; i < 4; ++i)
  {
    content::ShardDefinition shard;
    shard.shape = shapes[i];
    // Spaced 0.06 apart and centred on zero: -0.09, -0.03, 0.03, 0.09. Even objects lie at across
    // -0.004 with direction 90, odd ones at 0.004 with -90.
    shard.along = -0.09f + 0.06f * static_cast<float>(i);
    shard.across = i % 2 ? 0.004f : -0.004f;
    shard.tilt = 35.0f + 5.0f * static_cast<float>(i);
    shard.direction = i % 2 ? -90.0f : 90.0f;
    glass.shards.push_back(shard);
  }
  return glass;
}

TEST(GlassPickingGameplayStageBotTest, PutsEveryObjectOnTheTrayInBothWays)
{
  for (ObjectPickType type : {ObjectPickType::WithHand, ObjectPickType::WithTool})
    for (float yaw : {0.0f, 35.0f})
    {
      SCOPED_TRACE(std::string(type == ObjectPickType::WithTool ? "pliers" : "by hand") +
                   ", wound turned " + std::to_string(yaw));
      stage_test::PickingSceneOptions options;
      options.objectPickType = type;
      options.scene.woundYaw = yaw;
      options.glass = FourObjects();
      stage_test::PickingScene world(options);
      int finished = 0;
      engine::Connection c = world.stage->OnStageFinished.Subscribe(
          [&](BaseGameplayStage& s)
          {
            ++finished;
            s.StopGameplayStage();
          });
      world.StartPicking(0);
      GlassPickingGameplayStageBot bot;
      StageBotContext context{*world.scene, *world.camera, *world.touches, *world.stage,
                              world.wound};
      bot.Begin(context);
      // Gives up after 3600 frames, which leaves finished at 0 and fails the check below.
      for (int frame = 0; frame < 3600 && finished == 0; ++frame)
      {
        bot.Frame(context);
        world.Step();
      }
      EXPECT_EQ(finished, 1);
      EXPECT_EQ(world.stage->ActivePicking()->CheckActiveGlassCount(), 0);
      EXPECT_EQ(world.tool->glassesAtTrayParent->childCount(), 4u);
    }
}

} // namespace
