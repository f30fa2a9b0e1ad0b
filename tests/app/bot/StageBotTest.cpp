/*
 * Checks the stage bots at three levels: the table that maps stage types to bots, a two-stage
 * level run by the gameplay controller, and a shipped level in the whole game. In the played tests
 * a bot supplies touches for the frame and the scene then steps, until the run reports its end or
 * a frame cap is reached. Results are gathered by finish handlers and compared after the loop.
 */
#include "app/bot/StageBot.h"

#include "app/AutoplayBot.h"
#include "app/bot/BotHarness.h"
#include "content/ContentLoader.h"
#include "content/GameSceneBuilder.h"
#include "content/StageRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouchSource.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayController.h"

#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

namespace
{

// The bots and the stage registry list the same stage types, so a registered stage is always
// played by its bot, and a bot never waits for a stage the game cannot build.
TEST(StageBotTest, EveryRegisteredStageTypeHasABotAndEveryBotAStage)
{
  // Sets make the comparison independent of table order, and equality fails on a name missing from
  // either side.
  std::set<std::string> registered, bots;
  for (const content::StageType& type : content::StageTypes())
    registered.insert(type.typeName);
  for (const StageBotType& type : StageBotTypes())
  {
    bots.insert(std::string(type.typeName));
    EXPECT_NE(MakeStageBot(type.typeName), nullptr) << type.typeName;
  }
  EXPECT_EQ(registered, bots);
  // An unknown name gives null, not some default bot, which is what lets the controller test below
  // detect a stage without a bot.
  EXPECT_EQ(MakeStageBot("NoSuchStage"), nullptr);
}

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
    // The stages are assigned before the component awakes and is initialised, so the list is in
    // place by then.
    controller.gameplayStages = {world.lanceCut, world.sewWound};
    scene.AwakePending();
    controller.Initialize(nullptr, world.gameData.get());
    int gameplayFinished = 0;
    std::vector<std::string> stagesFinished;
    engine::Connections connections;
    connections += controller.OnGameplayFinished.Subscribe([&] { ++gameplayFinished; });
    // The casts give both pointers one type, which the braced list needs. These handlers just
    // record names; unlike the one in PlayStage they don't stop the stage, as the controller is
    // running it.
    for (BaseGameplayStage* stage : {static_cast<BaseGameplayStage*>(world.lanceCut),
                                     static_cast<BaseGameplayStage*>(world.sewWound)})
      connections += stage->OnStageFinished.Subscribe([&](BaseGameplayStage& s)
                                                      { stagesFinished.push_back(s.TypeName()); });

    controller.StartGameplay(*world.level);
    controller.StartFirstStage();

    std::unique_ptr<StageBot> bot;
    BaseGameplayStage* playing = nullptr;
    // The cap is 120 seconds at 60 steps a second, twice PlayStage's default because two stages
    // are played.
    for (int frame = 0; frame < 7200 && gameplayFinished == 0; ++frame)
    {
      BaseGameplayStage* active = controller.ActiveGameplayStage();
      // A bot is made once per stage, when the controller's current stage has become active and
      // differs from the one being played. Beginning again each frame would restart the bot's
      // work.
      if (active && active->IsActive() && active != playing)
      {
        playing = active;
        bot = MakeStageBot(active->TypeName());
        ASSERT_NE(bot, nullptr) << active->TypeName();
        bot->Begin({scene, *world.camera, *world.touches, *active,
                    controller.ActiveLevelGameplay().wound.Get()});
      }
      // Between stages the old bot gets no frames, since the stage it was made for is no longer
      // active. The wound is fetched from the controller each time, so the context follows the
      // current gameplay.
      if (bot && playing && playing->IsActive())
        bot->Frame({scene, *world.camera, *world.touches, *playing,
                    controller.ActiveLevelGameplay().wound.Get()});
      world.Step();
    }
    EXPECT_EQ(gameplayFinished, 1);
    EXPECT_EQ(stagesFinished,
              (std::vector<std::string>{"LanceCutGameplayStage", "SewWoundGameplayStage"}));
    // Both sew types are held to the staple threshold here; the sewing bot's own test asks 1.0 of
    // type 0.
    EXPECT_GE(world.wound->GetPercentageBlendShapeWeight(),
              world.sewWound->stapleTypeStitch->settings.successPercentage);
  }
}

// The shipped level that names the staples (lance cut, then stapling) played in the whole game
// from touches, as autoplay plays it: the staples stay on the closed wound.
TEST(StageBotTest, TheShippedStapledLevelIsPlayedFromTouches)
{
  content::Content shipped = content::LoadContent(content::DefaultContentDir());
  ASSERT_TRUE(shipped.ok());
  // The level is pinned before the scene is built, because the builder takes its settings from
  // this content.
  shipped.gameManager.isTestLevel = true;
  shipped.gameManager.testLevelId = 62;
  content::GameScene game = content::BuildGameScene(shipped, content::GameSceneSettings{});
  ASSERT_TRUE(game.ok());
  auto& touches = game.scene->System<engine::Input>().UseSource<engine::ScriptedTouchSource>();
  std::ostringstream lines;
  app::AutoplayBot bot(game, touches, lines, 1);
  // Stays -1 if the sewing stage never finishes, which fails the lower bound at the end.
  int staples = -1;
  engine::Connection c = game.Find<SewWoundGameplayStage>()->OnStageFinished.Subscribe(
      [&](BaseGameplayStage&)
      {
        // Counted at the moment the stage finishes, because the loop goes on stepping the game
        // until the bot is done.
        staples = static_cast<int>(
            game.Find<SewWoundGameplayStage>()->stapleTypeStitch->StapleParts().size());
      });
  for (int frame = 0; frame < 60 * 60 && !bot.Done(); ++frame)
  {
    bot.Frame();
    game.scene->Step();
  }
  // On failure the bot's log is printed, showing how far the run got.
  EXPECT_TRUE(bot.Done()) << lines.str();
  EXPECT_NE(lines.str().find("stage LanceCutGameplayStage finished"), std::string::npos);
  EXPECT_EQ(game.Find<SewWoundGameplayStage>()->GetSewWoundType(), SewWoundType::StapleTypeStitch);
  EXPECT_GE(staples, 3) << "a wound of five fragments takes a few staples";
}

} // namespace
