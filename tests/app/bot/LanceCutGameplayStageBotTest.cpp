/*
 * Plays the lance cut on four wounds that differ in seed, yaw, fragment count and length, and
 * checks afterwards that the cut opened each fragment.
 */
#include "app/bot/LanceCutGameplayStageBot.h"

#include "app/bot/BotHarness.h"

#include <gtest/gtest.h>

namespace
{

TEST(LanceCutGameplayStageBotTest, CutsWoundsOfEveryDirectionAndSizeOpen)
{
  struct Case
  {
    uint64_t seed;
    float yaw;
    int fragments;
    float length;
  };
  for (const Case& c : {Case{1, 0.0f, 4, 0.3f}, Case{2, 70.0f, 6, 0.35f}, Case{3, -135.0f, 1, 0.1f},
                        Case{4, 200.0f, 3, 0.2f}})
  {
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    stage_test::StageSceneOptions options;
    options.seed = c.seed;
    options.woundYaw = c.yaw;
    options.wound.fragmentCount = c.fragments;
    options.wound.length = c.length;
    stage_test::StageScene world(options);
    LanceCutGameplayStageBot bot;
    // PlayStage returns -1 when the stage has not finished within its default 3600 frames, so a
    // stuck bot fails here.
    EXPECT_GT(bot_test::PlayStage(world, *world.lanceCut, bot), 0);
    for (int f = 0; f < c.fragments; ++f)
      EXPECT_TRUE(world.wound->IsFragmentOpened(f)) << "fragment " << f;
  }
}

} // namespace
