#include "app/frontend/WindowBot.h"

#include "content/GameSceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/flow/GameplayController.h"
#include "support/TestGameplayStage.h"

#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace
{

class WindowBotTest : public ::testing::Test
{
protected:
  // The game and a bot asked for one level; nothing has stepped yet.
  void Start(const content::GameSceneSettings& settings)
  {
    game = content::BuildGameScene(settings);
    ASSERT_TRUE(game.ok());
    app::Options options;
    options.levels = 1;
    bot = std::make_unique<app::WindowBot>(game, options, out, err);
  }

  // Steps as the window does until the bot is done or `budget` frames have passed.
  long Play(long budget)
  {
    long frames = 0;
    for (; frames < budget && !bot->IsDone(); ++frames)
    {
      bot->BeforeStep();
      game.scene->Step();
    }
    return frames;
  }

  engine::LogCapture log;
  content::GameScene game;
  std::ostringstream out, err;
  std::unique_ptr<app::WindowBot> bot;
};

TEST_F(WindowBotTest, PlaysTheLevelsItWasAskedFor)
{
  Start({});
  EXPECT_FALSE(bot->IsDone());
  EXPECT_EQ(bot->ExitCode(), 1) << "still playing";

  Play(3000);
  EXPECT_TRUE(bot->IsDone()) << bot->Where() << "\n" << out.str();
  EXPECT_EQ(bot->ExitCode(), 0) << err.str();
  EXPECT_NE(out.str().find("state None -> Loading"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("level 1 (id "), std::string::npos) << out.str();
  EXPECT_EQ(err.str(), "");
}

TEST_F(WindowBotTest, StageItCannotPlayEndsTheRunAsAFailureSayingWhere)
{
  Start({});
  // The first level opens with a lance cut: in its place the controller gets a stage that never
  // finishes by itself and, once the controller has its table of stages, goes by a name no bot
  // knows.
  GameplayController& controller = *game.gameplayController;
  auto& unplayable = game.scene->CreateObject("Unplayable", &controller.object())
                         .AddComponent<TestGameplayStage>();
  unplayable.standInFor = "LanceCutGameplayStage";
  for (auto& stage : controller.gameplayStages)
    if (stage->TypeName() == unplayable.standInFor)
      stage = &unplayable;
  bot->BeforeStep();
  game.scene->Step();
  unplayable.standInFor = "ShavingGameplayStage";

  EXPECT_LT(Play(3000), 3000);
  EXPECT_TRUE(bot->IsDone());
  EXPECT_EQ(bot->ExitCode(), 1);
  EXPECT_NE(err.str().find("did not finish"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("ShavingGameplayStage"), std::string::npos) << err.str();
  // Said once, not once per frame.
  EXPECT_EQ(err.str().find("did not finish"), err.str().rfind("did not finish")) << err.str();
}

} // namespace
