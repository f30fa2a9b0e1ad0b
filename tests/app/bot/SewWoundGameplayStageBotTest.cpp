/*
 * Plays the sewing stage alone with its bot, for both sew types and three seeds, and checks that
 * it finishes with the wound closed far enough.
 */
#include "app/bot/SewWoundGameplayStageBot.h"

#include "app/bot/BotHarness.h"

#include <gtest/gtest.h>

namespace
{

TEST(SewWoundGameplayStageBotTest, SewsWithTheNeedleAndWithStaples)
{
  for (int type : {0, 1})
    for (uint64_t seed : {1u, 2u, 3u})
    {
      SCOPED_TRACE("type " + std::to_string(type) + ", seed " + std::to_string(seed));
      stage_test::StageSceneOptions options;
      options.seed = seed;
      options.sewWoundType = type;
      // Seeds 1 to 3 also vary the wound: yaw 45, 90 and 135 degrees, with 4, 5 and 6 fragments.
      options.woundYaw = 45.0f * static_cast<float>(seed);
      options.wound.fragmentCount = 3 + static_cast<int>(seed);
      options.wound.isOpenStart = true;
      stage_test::StageScene world(options);
      SewWoundGameplayStageBot bot;
      EXPECT_GT(bot_test::PlayStage(world, *world.sewWound, bot), 0);
      EXPECT_GE(world.wound->GetPercentageBlendShapeWeight(),
                type == 1 ? world.sewWound->stapleTypeStitch->settings.successPercentage : 1.0f);
    }
}

} // namespace
