#include "app/frontend/WindowBot.h"

#include "content/GameSceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/stages/TestGameplayStage.h"

#include <gtest/gtest.h>
#include <sstream>

namespace
{

struct BotRun
{
  bool done = false;
  int exitCode = -1;
  long frames = 0;
};

BotRun Play(content::GameScene& game, app::WindowBot& bot, long budget)
{
  BotRun run;
  for (; run.frames < budget && !bot.IsDone(); ++run.frames)
  {
    bot.BeforeStep();
    game.scene->Step();
  }
  run.done = bot.IsDone();
  run.exitCode = bot.ExitCode();
  return run;
}

TEST(WindowBotTest, PlaysTheLevelsItWasAskedFor)
{
  content::GameScene game = content::BuildGameScene(content::GameSceneSettings{});
  ASSERT_TRUE(game.ok());
  app::Options options;
  options.levels = 1;
  std::ostringstream out, err;
  engine::LogCapture log;
  app::WindowBot bot(game, options, out, err);
  EXPECT_FALSE(bot.IsDone());
  EXPECT_EQ(bot.ExitCode(), 1) << "still playing";

  const BotRun run = Play(game, bot, 3000);
  EXPECT_TRUE(run.done) << bot.Where() << "\n" << out.str();
  EXPECT_EQ(run.exitCode, 0) << err.str();
  EXPECT_NE(out.str().find("state None -> Loading"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("level 1 (id "), std::string::npos) << out.str();
  EXPECT_EQ(err.str(), "");
}

TEST(WindowBotTest, StageItCannotPlayEndsTheRunAsAFailureSayingWhere)
{
  content::GameSceneSettings settings;
  settings.standInStages = true;
  settings.standInFinishSeconds = -1.0f; // they never finish by themselves
  content::GameScene game = content::BuildGameScene(settings);
  ASSERT_TRUE(game.ok());
  app::Options options;
  options.levels = 1;
  std::ostringstream out, err;
  engine::LogCapture log;
  app::WindowBot bot(game, options, out, err);
  // Once the controller has its table of stages, they go by a name no bot knows.
  bot.BeforeStep();
  game.scene->Step();
  for (auto& stage : game.standInStages)
    stage->standInFor = "ShavingGameplayStage";

  const BotRun run = Play(game, bot, 3000);
  EXPECT_TRUE(run.done);
  EXPECT_LT(run.frames, 3000);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(err.str().find("did not finish"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("ShavingGameplayStage"), std::string::npos) << err.str();
  // Said once, not once per frame.
  EXPECT_EQ(err.str().find("did not finish"), err.str().rfind("did not finish")) << err.str();
}

} // namespace
