#include "app/bot/StageBot.h"

#include "app/bot/BotHarness.h"
#include "game/core/GameplayController.h"

#include <gtest/gtest.h>

namespace
{

// A level of one gameplay, lance cut then sewing, run by the gameplay controller and played by
// the bots from touches alone.
TEST(StageBotTest, ALevelOfLanceCutThenSewingIsPlayedThroughTheController)
{
  for (int sewWoundType : {0, 1})
  {
    SCOPED_TRACE("sewWoundType " + std::to_string(sewWoundType));
    stage_test::StageSceneOptions options;
    options.sewWoundType = sewWoundType;
    options.seed = 11;
    stage_test::StageScene world(options);
    engine::Scene& scene = *world.scene;

    LevelData data;
    data.ID = 1;
    data.gameplayStages = {
        LevelGameplayStage{{{"LanceCutGameplayStage"}, {"SewWoundGameplayStage"}}}};
    world.level->SetLevelData(&data);
    GameplayController& controller =
        scene.CreateObject("GameplayController").AddComponent<GameplayController>();
    controller.gameplayStages = {world.lanceCut, world.sewWound};
    scene.AwakePending();
    controller.Initialize(nullptr, world.gameData.get());
    int gameplayFinished = 0;
    std::vector<std::string> stagesFinished;
    engine::Connections connections;
    connections += controller.OnGameplayFinished.Subscribe([&] { ++gameplayFinished; });
    for (BaseGameplayStage* stage : {static_cast<BaseGameplayStage*>(world.lanceCut),
                                     static_cast<BaseGameplayStage*>(world.sewWound)})
      connections += stage->OnStageFinished.Subscribe([&](BaseGameplayStage& s)
                                                      { stagesFinished.push_back(s.TypeName()); });

    controller.StartGameplay(*world.level);
    controller.StartFirstStage();

    std::unique_ptr<StageBot> bot;
    BaseGameplayStage* playing = nullptr;
    for (int frame = 0; frame < 7200 && gameplayFinished == 0; ++frame)
    {
      BaseGameplayStage* active = controller.ActiveGameplayStage();
      if (active && active->IsActive() && active != playing)
      {
        playing = active;
        bot = MakeStageBot(active->TypeName());
        ASSERT_NE(bot, nullptr) << active->TypeName();
        bot->Begin({scene, *world.camera, *world.touches, *active,
                    controller.ActiveLevelGameplay().wound.Get()});
      }
      if (bot && playing && playing->IsActive())
        bot->Frame({scene, *world.camera, *world.touches, *playing,
                    controller.ActiveLevelGameplay().wound.Get()});
      world.Step();
    }
    EXPECT_EQ(gameplayFinished, 1);
    EXPECT_EQ(stagesFinished,
              (std::vector<std::string>{"LanceCutGameplayStage", "SewWoundGameplayStage"}));
    EXPECT_GE(world.wound->GetPercentageBlendShapeWeight(),
              world.sewWound->stapleTypeStitch->successPercentage);
  }
}

TEST(StageBotTest, BotsExistForTheWoundStagesOnly)
{
  EXPECT_NE(MakeStageBot("LanceCutGameplayStage"), nullptr);
  EXPECT_NE(MakeStageBot("SewWoundGameplayStage"), nullptr);
  EXPECT_EQ(MakeStageBot("ShaveGameplayStage"), nullptr);
}

} // namespace
