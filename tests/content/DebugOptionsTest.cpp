/*
 * Checks that the testers' options act on a running game and read plain defaults once that game is
 * gone. The fixture builds the game in a scratch data directory and steps it to the menu; the
 * tests then write through the options object and compare the result with the level manager, the
 * game manager and the themes. That object comes from DebugOptions::Current(), so it is shared
 * state that outlives a single game. The last test stands outside the fixture because it needs a
 * scene that has already been destroyed.
 */
#include "game/monetisation/DebugOptions.h"

#include "content/GameSceneBuilder.h"
#include "engine/core/Object.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/flow/GameManager.h"
#include "game/monetisation/DebugPanel.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{
// The testers' options over the game built from the shipped content (levels 55, 57, ... in play
// order, test level 1000, two themes).
class DebugOptionsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    fs::remove_all(dataDir);
    content::GameSceneSettings settings;
    settings.dataDir = dataDir;
    game = content::BuildGameScene(settings);
    ASSERT_TRUE(game.ok());
    // At most 600 steps, so a game that never reaches the menu fails the assertion below instead
    // of hanging the test.
    for (int i = 0; i < 600 && game.gameManager->CurrentGameState() != GameState::Menu; ++i)
      game.scene->Step();
    ASSERT_EQ(game.gameManager->CurrentGameState(), GameState::Menu);
  }
  void TearDown() override
  {
    // The game goes first, so its scene is torn down before the directory it was given is deleted.
    game = {};
    fs::remove_all(dataDir);
  }
  // The ID of the level the next game start creates.
  int NextLevelPlayed()
  {
    game.gameManager->StartGameplay(1.0f);
    const Level* level = game.levelManager->ActiveLevel();
    return level && level->GetLevelData() ? level->GetLevelData()->ID : -1;
  }
  std::string SavedRecord() { return engine::PreferenceStore(dataDir).GetString("SaveData"); }

  DebugOptions& options = DebugOptions::Current();
  // Must stay above dataDir, whose initialiser uses it; members are destroyed in reverse order, so
  // the game also goes before the temporary directory.
  const testsupport::TempDir dataDirTemp{"debugoptions"};
  fs::path dataDir = dataDirTemp.path() / "d";
  content::GameScene game;
};
} // namespace

TEST_F(DebugOptionsTest, AreRegisteredWithThePanelAndReadTheGame)
{
  const auto& registered = game.scene->System<DebugPanel>().options();
  ASSERT_EQ(registered.size(), 1u);
  EXPECT_EQ(registered[0], &options);
  EXPECT_FALSE(options.IsTestLevel());
  EXPECT_EQ(options.TestLevelId(), 1000);
  EXPECT_EQ(options.ThemeIndex(), 0);
  std::string changed;
  auto c = options.PropertyChanged.Subscribe([&](const std::string& name) { changed = name; });
  options.SetThemeIndex(1);
  EXPECT_EQ(changed, "") << "the entries raise nothing themselves";
  options.OnPropertyChanged("ThemeIndex");
  EXPECT_EQ(changed, "ThemeIndex");
}

TEST_F(DebugOptionsTest, ACatalogueTestLevelIsPlayedNextAndSwitchingOffGoesBackWithoutSaving)
{
  const std::string saved = SavedRecord();
  options.SetTestLevelId(57);
  options.SetIsTestLevel(true);
  EXPECT_EQ(game.levelManager->TestLevelId(), 57);
  EXPECT_EQ(game.gameManager->testLevelId, 57);
  EXPECT_EQ(NextLevelPlayed(), 57);

  options.Restart();
  EXPECT_EQ(game.gameManager->CurrentGameState(), GameState::Menu);
  options.SetIsTestLevel(false);
  EXPECT_EQ(game.levelManager->CurrentLevelId(), 55) << "the saved progress's level again";
  EXPECT_EQ(SavedRecord(), saved) << "nothing saved";
  // The other order from the first round: here the mode goes on first, and the ID changed while it
  // is on must still reach the next start.
  options.SetIsTestLevel(true);
  options.SetTestLevelId(1000);
  EXPECT_EQ(NextLevelPlayed(), 1000) << "the test level itself";
}

TEST_F(DebugOptionsTest, AThemeIndexIsClampedToTheThemesThatExist)
{
  struct Case
  {
    int written, shown;
  };
  // Two themes leave 0 and 1 as the valid indices, so 5 comes back as 1 and -3 as 0.
  for (const Case& c : {Case{1, 1}, Case{0, 0}, Case{5, 1}, Case{-3, 0}})
  {
    options.SetThemeIndex(c.written);
    EXPECT_EQ(options.ThemeIndex(), c.shown) << c.written;
    int active = 0;
    for (const auto& theme : game.gameManager->themes)
      active += theme->activeSelf() ? 1 : 0;
    EXPECT_EQ(active, 1) << c.written;
    EXPECT_TRUE(game.gameManager->themes[static_cast<size_t>(c.shown)]->activeSelf());
  }
}

// Each theme brings its own floor, walls and lights, so switching shows: the shown theme's
// look is drawn and lit, the other's is not.
TEST_F(DebugOptionsTest, EachThemeShowsARoomAndLightsOfItsOwn)
{
  // Falls back to black when the floor or its renderer is missing; the check is an EXPECT because
  // a fatal assertion cannot return from a lambda that returns a colour.
  const auto floorColour = [](const engine::Object& theme)
  {
    const engine::Object* floor = theme.Find("ThemeFloor");
    EXPECT_NE(floor, nullptr) << theme.name();
    const auto* renderer = floor ? floor->GetComponent<engine::MeshRenderer>() : nullptr;
    return renderer ? renderer->sharedMaterial()->color : engine::Color::Black();
  };
  const auto& themes = game.gameManager->themes;
  ASSERT_EQ(themes.size(), 2u);
  EXPECT_NE(floorColour(*themes[0]), floorColour(*themes[1]));
  // Theme 0 is shown at the start, so 1 comes first to force a real switch, and 0 then checks the
  // way back.
  for (int shown : {1, 0})
  {
    options.SetThemeIndex(shown);
    for (size_t i = 0; i < themes.size(); ++i)
    {
      const bool on = static_cast<int>(i) == shown;
      EXPECT_EQ(themes[i]->Find("ThemeFloor")->activeInHierarchy(), on) << i;
      int lights = 0;
      // Looks at the theme's direct children only: a light deeper in the tree would not be
      // counted.
      for (const auto& child : themes[i]->children())
        if (const auto* light = child->GetComponent<engine::Light>())
          lights += light->enabled() && child->activeInHierarchy() ? 1 : 0;
      EXPECT_EQ(lights > 0, on) << i;
    }
  }
}

TEST_F(DebugOptionsTest, TheDefaultCameraDistanceIsTheGameManagers)
{
  options.SetUseDefaultCameraDistance(true);
  EXPECT_TRUE(game.gameManager->useDefaultCameraDistance);
  EXPECT_TRUE(options.UseDefaultCameraDistance());
  options.SetUseDefaultCameraDistance(false);
  EXPECT_FALSE(game.gameManager->useDefaultCameraDistance);
}

TEST(DebugOptionsWithoutAGameTest, GameEntriesReadDefaultsOnceTheSceneHasGone)
{
  const testsupport::TempDir dirTemp{"debugoptions-gone"};
  const fs::path dir = dirTemp.path() / "d";
  {
    content::GameSceneSettings settings;
    settings.dataDir = dir;
    content::GameScene game = content::BuildGameScene(settings);
    ASSERT_TRUE(game.ok());
  }
  DebugOptions& options = DebugOptions::Current();
  // With no game to act on, the write and the restart must return without effect: the mode still
  // reads false, and the ID reads 0 where a running game gave 1000.
  options.SetIsTestLevel(true);
  options.Restart();
  EXPECT_FALSE(options.IsTestLevel());
  EXPECT_EQ(options.TestLevelId(), 0);
  fs::remove_all(dir);
}
