/*
 * Lets the bot play the swap and repair stages with bones of one, two and four fragments, then
 * checks that the healthy bone is active and that each clean fragment ended on the placed layer.
 */
#include "app/bot/BoneStageBot.h"

#include "app/bot/BotHarness.h"
#include "game/stages/BoneStageFixture.h"

#include <gtest/gtest.h>

namespace
{

TEST(BoneStageBotTest, SwapsAndRepairsBonesOfEverySizeThroughTouches)
{
  for (const bool repair : {false, true})
    for (const int fragments : {1, 2, 4})
    {
      SCOPED_TRACE((repair ? "BoneRepair, " : "BoneSwap, ") + std::to_string(fragments));
      bone_test::BoneScene world(fragments);
      // The casts give both arms of the conditional the same type.
      BoneStage& stage = repair ? static_cast<BoneStage&>(*world.boneRepair)
                                : static_cast<BoneStage&>(*world.boneSwap);
      BoneStageBot bot;
      EXPECT_GT(bot_test::PlayStage(world, stage, bot, 3600, [&] { world.Arrive(); }), 0);
      const Gameplay& gameplay = world.level->gameplays.front();
      EXPECT_TRUE(gameplay.healthyBone->activeSelf());
      for (const auto& clean : stage.CleanBoneFragments())
        EXPECT_EQ(clean->object().layer, BoneStage::kPlacedLayer) << clean->meshName;
    }
}

} // namespace
