// The shipped levels that clean, each played headless by autoplay from a save set to its place
// in the play order, as a player would come to it: every stage the level names starts and
// finishes from the bots' touches.

#include "app/AutoplayBot.h"
#include "content/ContentLoader.h"
#include "content/GameSceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouchSource.h"
#include "game/stages/CleanUpGameplayStage.h"
#include "platform/haptics/Haptics.h"
#include "support/CommandFixture.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct CleaningLevel
{
  int id;
  int playOrderIndex; // of the built-in level list
  std::vector<std::string> stages;
  friend void PrintTo(const CleaningLevel& l, std::ostream* os) { *os << "level " << l.id; }
};

class CleaningLevelsAutoplayTest : public CommandFixture,
                                   public ::testing::WithParamInterface<CleaningLevel>
{
protected:
  engine::LogCapture log;
};

TEST_P(CleaningLevelsAutoplayTest, AutoplayPlaysEveryStageOfTheLevel)
{
  const CleaningLevel& level = GetParam();
  ASSERT_EQ(Run({"prefs", "set", "SaveData",
                 "{\"currentLevelIndex\":" + std::to_string(level.playOrderIndex) + "}"}),
            0)
      << err.str();
  ASSERT_EQ(Run({"autoplay", "--levels", "1"}), 0) << err.str() << out.str();
  const std::string lines = out.str();
  EXPECT_NE(lines.find("level 1 (id " + std::to_string(level.id) + "): finished"),
            std::string::npos)
      << lines;
  size_t from = 0;
  for (const std::string& stage : level.stages)
  {
    const size_t at = lines.find("stage " + stage + " finished", from);
    EXPECT_NE(at, std::string::npos) << stage << " after the stages before it\n" << lines;
    from = at == std::string::npos ? from : at;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, CleaningLevelsAutoplayTest,
    ::testing::Values(CleaningLevel{3, 17, {"CleanUpGameplayStage", "SewWoundGameplayStage"}},
                      CleaningLevel{11, 25, {"CleanUpGameplayStage", "SewWoundGameplayStage"}},
                      CleaningLevel{19, 33, {"CleanUpGameplayStage", "SewWoundGameplayStage"}}),
    [](const auto& info) { return "Level" + std::to_string(info.param.id); });
} // namespace

namespace
{
// The cotton's rubbing vibrations reach the haptics, never two within the stage's haptic
// interval: level 3 played in the whole game from the bot's touches.
TEST(CleanUpHapticsTest, RubbingVibratesTheDeviceAtMostOncePerHapticInterval)
{
  engine::LogCapture log;
  content::Content shipped = content::LoadContent(content::DefaultContentDir());
  ASSERT_TRUE(shipped.ok());
  shipped.gameManager.isTestLevel = true;
  shipped.gameManager.testLevelId = 3;
  content::GameScene game = content::BuildGameScene(shipped, content::GameSceneSettings{});
  ASSERT_TRUE(game.ok());
  CleanUpGameplayStage* stage = game.Find<CleanUpGameplayStage>();
  ASSERT_NE(stage, nullptr);
  auto& touches = game.scene->System<engine::Input>().UseSource<engine::ScriptedTouchSource>();
  auto& haptics = game.scene->System<platform::Haptics>();
  std::ostringstream lines;
  app::AutoplayBot bot(game, touches, lines, 1);
  std::vector<float> rubs; // times of the light impacts while the cotton rubs
  for (int frame = 0; frame < 60 * 60 && !bot.Done(); ++frame)
  {
    const size_t before = haptics.played().size();
    bot.Frame();
    game.scene->Step();
    for (size_t i = before; i < haptics.played().size(); ++i)
      if (stage->IsActive() && haptics.played()[i] == platform::HapticPattern::LightImpact)
        rubs.push_back(game.scene->time().time());
  }
  ASSERT_TRUE(bot.Done()) << lines.str();
  ASSERT_GT(rubs.size(), 3u) << "rubbing the dirt vibrates";
  for (size_t i = 1; i < rubs.size(); ++i)
    EXPECT_GE(rubs[i] - rubs[i - 1], stage->settings.hapticInterval - 1e-4f) << "vibration " << i;
}
} // namespace
