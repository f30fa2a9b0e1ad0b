#include "content/GameSceneBuilder.h"

#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/GameManager.h"
#include "game/core/GameplayController.h"
#include "game/core/LevelManager.h"
#include "game/stages/TestGameplayStage.h"
#include "game/ui/UIManager.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{
// A name unique to the running test (parameterised names hold '/').
std::string UniqueName(const std::string& prefix)
{
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = prefix + info->test_suite_name() + "-" + info->name();
  std::replace(name.begin(), name.end(), '/', '-');
  return name;
}

constexpr const char* kFirstRunRecord =
    R"({"currentLevelId":-999,"playedLevelCount":0,"currency":500,"lastPlayedLevelIndex":0,)"
    R"("currentFloorDataIndex":0,"currentUnitStageIndex":0,"playedStageCount":0,)"
    R"("fakeUnitStageIndex":0,"currentLevelIndex":0,"isFirstSetRemoteValues":false,)"
    R"("playedLevelIds":[],"hospitalFloorUpgrades":[]})";

class GameSceneBuilderTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    dataDir = fs::temp_directory_path() / UniqueName("stitchworks-data-");
    fs::remove_all(dataDir);
  }
  void TearDown() override { fs::remove_all(dataDir); }

  content::GameScene Build(bool standIns = false)
  {
    content::GameSceneSettings settings;
    settings.dataDir = dataDir;
    settings.standInStages = standIns;
    return content::BuildGameScene(settings);
  }
  static void StepToMenu(content::GameScene& game)
  {
    for (int i = 0; i < 600 && game.gameManager->CurrentGameState() != GameState::Menu; ++i)
      game.scene->Step();
  }
  fs::path dataDir;
};
} // namespace

TEST_F(GameSceneBuilderTest, StartsFromTheShippedContentAndReachesMenuAfterTheLoadingWait)
{
  content::GameScene game = Build();
  ASSERT_TRUE(game.ok());
  EXPECT_TRUE(game.touchManager);
  std::vector<std::string> lines;
  auto c = game.gameManager->OnGameStateChanged.Subscribe([&](GameState, GameState s)
                                                          { lines.emplace_back(ToString(s)); });
  StepToMenu(game);
  EXPECT_EQ(lines, (std::vector<std::string>{"Loading", "Menu"}));
  EXPECT_NEAR(game.scene->time().time(), 5.0f, 0.05f);
  ASSERT_NE(game.levelManager->CurrentLevelData(), nullptr);
  EXPECT_EQ(game.levelManager->CurrentLevelId(), 55) << "first ID of the built-in play order";
  game.scene.reset();

  engine::PreferenceStore store(dataDir);
  EXPECT_EQ(store.GetString("SaveData"), kFirstRunRecord);
}

TEST_F(GameSceneBuilderTest, CorruptSaveStartsFromTheDefaultsAndKeepsTheText)
{
  {
    engine::PreferenceStore store(dataDir);
    store.SetString("SaveData", "not json at all");
    ASSERT_TRUE(store.Save());
  }
  content::GameScene game = Build();
  engine::LogCapture log;
  StepToMenu(game);
  EXPECT_EQ(game.gameManager->CurrentGameState(), GameState::Menu);
  EXPECT_EQ(log.Count("SaveData.corrupt"), 1u);
  game.scene.reset();

  engine::PreferenceStore store(dataDir);
  EXPECT_EQ(store.GetString("SaveData.corrupt"), "not json at all");
  EXPECT_EQ(store.GetString("SaveData"), kFirstRunRecord);
}

TEST_F(GameSceneBuilderTest, BadContentStopsTheStart)
{
  content::GameSceneSettings settings;
  settings.contentDir = dataDir / "no-content";
  const content::GameScene game = content::BuildGameScene(settings);
  EXPECT_FALSE(game.ok());
  EXPECT_FALSE(game.errors.empty());
}

TEST_F(GameSceneBuilderTest, StandInStagesPlayAShippedLevelToTheEnd)
{
  content::GameScene game = Build(true);
  StepToMenu(game);
  game.gameManager->StartGameplay(1.0f);
  for (int i = 0; i < 60 * 30 && game.gameManager->CurrentGameState() == GameState::Gameplay; ++i)
    game.scene->Step();
  EXPECT_EQ(game.gameManager->CurrentGameState(), GameState::Finish);
  EXPECT_EQ(game.levelManager->CurrentLevelId(), 57) << "second ID of the built-in play order";
}
