/*
 * Runs a GameManager from SpineFixture through loading, menu, gameplay and finish, and checks the
 * state changes, the game data, the saved record, the camera and the ads on the way. SetUp
 * registers the levels and awakes the scene, but loading starts with the first scene step, so a
 * test that needs other remote values, a saved record or the test mode sets them before
 * StartToMenu. Other tests call a single setter of the manager and read the result from the game
 * data. The remote values are static fields, shared with the code under test rather than passed to
 * it.
 */
#include "engine/core/Log.h"
#include "game/core/PreferenceService.h"
#include "game/core/SpineFixture.h"
#include "game/monetisation/DebugPanel.h"
#include "platform/haptics/Haptics.h"
#include "support/AdRequests.h"

using namespace spine_test;

namespace
{
class GameManagerTest : public SpineFixture
{
protected:
  void SetUp() override
  {
    // Each inner list is one gameplay with its stages in order: level 55 has one gameplay of two
    // stages, level 57 two gameplays of one stage each, so 57 makes the camera fly twice.
    AddLevel(55, {{"StageA", "StageB"}});
    AddLevel(57, {{"StageA"}, {"StageC"}});
    SetTestLevel(1000, {{"StageC"}});
    Build();
    scene->AwakePending();
    // The ids are separated by dots and give the play order: index 0 is level 55, index 1 is level
    // 57. A test can still replace the list after SetUp, as it is read later, on the way to the
    // menu.
    RemoteValuesController::LevelList = "55.57";
  }

  // Plays the current level from Menu to Finish through the real flow.
  void PlayLevel()
  {
    manager->StartGameplay(1.0f);
    ASSERT_EQ(manager->CurrentGameState(), GameState::Gameplay);
    // The step limit turns a level that does not finish into a failure of the last assertion
    // instead of an endless loop.
    for (int guard = 0; guard < 2000 && manager->CurrentGameState() == GameState::Gameplay; ++guard)
    {
      // Stages become active one after another, so all of them are checked again at every step,
      // and only one that is both active and the required one is completed.
      for (auto* stage : stages)
        if (stage->IsActive() && stage->IsCorrectRequriedStage())
          stage->Complete();
      scene->Step();
    }
    // A failed ASSERT leaves this helper only; the calling test goes on with its next line.
    ASSERT_EQ(manager->CurrentGameState(), GameState::Finish);
  }

  engine::PreferenceStore& Store() { return scene->System<PreferenceService>().Store(); }
};
} // namespace

TEST_F(GameManagerTest, FirstRunLoadsWaitsFiveSecondsAndReachesMenu)
{
  int disclaimers = 0;
  auto c = manager->OnShowDisclaimerPopupRequested.Subscribe([&] { ++disclaimers; });
  scene->Step();
  EXPECT_EQ(states,
            (std::vector<std::pair<GameState, GameState>>{{GameState::None, GameState::Loading}}));
  // With no saved record the player starts with 500 coins.
  EXPECT_EQ(data->Currency(), 500);
  EXPECT_TRUE(Store().HasKey("SaveData")) << "the record is written back before any level";
  EXPECT_EQ(ui->LoadingDuration(), 5.0f);

  // 4.9 s lies just short of the 5 s wait, and the further 0.2 s brings the total to 5.1 s.
  scene->StepSeconds(4.9f);
  EXPECT_EQ(manager->CurrentGameState(), GameState::Loading);
  scene->StepSeconds(0.2f);
  EXPECT_EQ(manager->CurrentGameState(), GameState::Menu);
  EXPECT_EQ(states.back(), (std::pair<GameState, GameState>{GameState::Loading, GameState::Menu}));
  EXPECT_EQ(data->gainedCoinAtLevel, 200);
  EXPECT_EQ(data->rewardedCoinMultiplier, 5);
  EXPECT_EQ(data->interstitialPosition, InterstitialPosition::EndOfLevels);
  EXPECT_EQ(disclaimers, 1);
  EXPECT_EQ(levels->CurrentLevelId(), 55);
  EXPECT_EQ(data->currentLevelId, 55);
  EXPECT_TRUE(hospital->IsInitialized());
  ASSERT_NE(manager->CurrentCharacterController(), nullptr);
  EXPECT_EQ(manager->CurrentCharacterController()->ActiveCharacter(),
            manager->CurrentCharacterController()->femaleCharacter.Get())
      << "level 55 has a female patient";
}

TEST_F(GameManagerTest, LoadingWaitIsScaledGameTimeAndShorterAfterRemoteValues)
{
  // The record must be in the store before the first step, which loads it. Its flag is what cuts
  // the wait from 5 s to 3 s.
  Store().SetString("SaveData", R"({"isFirstSetRemoteValues":true})");
  scene->Step();
  EXPECT_EQ(ui->LoadingDuration(), 3.0f);
  // At half speed the 3 s wait takes 6 stepped seconds: 5.9 s are 2.95 s of game time, 6.1 s are
  // 3.05 s.
  scene->time().SetTimeScale(0.5f);
  scene->StepSeconds(5.9f);
  EXPECT_EQ(manager->CurrentGameState(), GameState::Loading);
  scene->StepSeconds(0.2f);
  EXPECT_EQ(manager->CurrentGameState(), GameState::Menu);
}

TEST_F(GameManagerTest, ChangingToTheSameStateStillRaises)
{
  StartToMenu();
  // Drops the transitions of the start-up, so the list holds just the one made below.
  states.clear();
  manager->ChangeCurrentGameState(GameState::Menu);
  EXPECT_EQ(states,
            (std::vector<std::pair<GameState, GameState>>{{GameState::Menu, GameState::Menu}}));
}

TEST_F(GameManagerTest, AFinishedLevelAdvancesAndNextLevelSaves)
{
  StartToMenu();
  PlayLevel();
  test_support::LoadedAds ads(*scene);
  // The advance belongs to the finish, not to NextLevel: index and level id already point at level
  // 57 here. The two stages counted below are those of level 55.
  EXPECT_EQ(data->currentLevelIndex, 1);
  EXPECT_EQ(levels->CurrentLevelId(), 57);
  EXPECT_EQ(manager->CurrentCharacterController()->ActiveCharacter()->LastTrigger(), "ThumbsUp");
  EXPECT_EQ(data->playedStageCount, 2);

  manager->NextLevel(true);
  EXPECT_EQ(manager->CurrentGameState(), GameState::Menu);
  EXPECT_NE(Store().GetString("SaveData").find("\"currentLevelIndex\":1"), std::string::npos);
  EXPECT_EQ(ads.Shown(), 1) << "a plain claim asks for an interstitial";
  // Readies an ad again, so that the count staying at 1 is due to the argument and not to a
  // missing ad.
  ads.Ready();
  manager->NextLevel(false);
  EXPECT_EQ(ads.Shown(), 1) << "a multiplied one does not";
}

TEST_F(GameManagerTest, TwoGameplaysFlyTheCameraToEachWound)
{
  // With 57 alone in the list, the level with two gameplays is the first to be played.
  RemoteValuesController::LevelList = "57";
  StartToMenu();
  manager->StartGameplay(1.0f);
  EXPECT_FALSE(Stage("StageA").IsActive());
  scene->StepSeconds(2.05f);
  ASSERT_TRUE(Stage("StageA").IsActive()) << "first stage after 1 s delay and 1 s flight";
  const engine::Vec3 woundA = levels->ActiveLevel()->gameplays[0].wound->transform().position();
  // The camera stops 0.1 to the side of the wound and 1.5 above it.
  EXPECT_NEAR(camera->transform().position().x, woundA.x + 0.1f, 1e-3f);
  EXPECT_NEAR(camera->transform().position().y, woundA.y + 1.5f, 1e-3f);

  Stage("StageA").Complete();
  // Long enough for the controller to go on to the second gameplay, but not for its delay and
  // flight, so StageC must still be inactive.
  scene->StepSeconds(0.3f);
  EXPECT_EQ(controller->ActiveLevelGameplayIndex(), 1);
  EXPECT_FALSE(Stage("StageC").IsActive());
  scene->StepSeconds(2.05f);
  EXPECT_TRUE(Stage("StageC").IsActive());
  const engine::Vec3 woundC = levels->ActiveLevel()->gameplays[1].wound->transform().position();
  EXPECT_NEAR(camera->transform().position().x, woundC.x + 0.1f, 1e-3f);
}

TEST_F(GameManagerTest, DefaultCameraDistanceStopsAbove0point8)
{
  StartToMenu();
  // Replaces the height of 1.5 above the wound, seen in the test before, by 0.8.
  manager->useDefaultCameraDistance = true;
  manager->StartGameplay(1.0f);
  scene->StepSeconds(2.05f);
  const engine::Vec3 wound = levels->ActiveLevel()->gameplays[0].wound->transform().position();
  EXPECT_NEAR(camera->transform().position().y, wound.y + 0.8f, 1e-3f);
}

TEST_F(GameManagerTest, TestModeNeitherMarksPlayedNorAdvances)
{
  // Set before the start, because the level is already chosen when the menu is reached.
  manager->isTestLevel = true;
  StartToMenu();
  EXPECT_EQ(levels->CurrentLevelData(), testLevel);
  PlayLevel();
  // The level was played to its end, yet the index, the played ids and the played count stay as
  // they were.
  EXPECT_EQ(data->currentLevelIndex, 0);
  EXPECT_TRUE(data->playedLevelIds.empty());
  EXPECT_EQ(data->playedLevelCount, 0);
  manager->NextLevel(true);
  manager->StartGameplay(1.0f);
  EXPECT_EQ(levels->ActiveLevel()->GetLevelData(), testLevel);
}

TEST_F(GameManagerTest, RestartDuringGameplayReturnsToMenuWithTheSameLevel)
{
  StartToMenu();
  // Taken at the menu, to show that a restart leaves the stored record unchanged.
  const std::string saved = Store().GetString("SaveData");
  manager->StartGameplay(1.0f);
  // Goes past the delay and the flight, so the restart happens with the camera at the wound and
  // has to bring it back.
  scene->StepSeconds(2.05f);
  manager->RestartGame();
  EXPECT_EQ(manager->CurrentGameState(), GameState::Menu);
  EXPECT_FALSE(Stage("StageA").IsActive());
  EXPECT_EQ(levels->CurrentLevelId(), 55);
  EXPECT_EQ(Store().GetString("SaveData"), saved);
  EXPECT_EQ(camera->transform().position(), camera->positionAtHospitalRoom);
}

TEST_F(GameManagerTest, InterstitialPositionsFollowTheRemoteValue)
{
  struct Case
  {
    int remote;
    InterstitialPosition expected;
  };
  // The values 1 and 3 select stage ends, and 3 combines both positions as flags. Values without a
  // meaning of their own, here 4 and -1, fall back to the end of levels, as 0 does.
  for (const Case& c :
       {Case{0, InterstitialPosition::EndOfLevels}, Case{4, InterstitialPosition::EndOfLevels},
        Case{-1, InterstitialPosition::EndOfLevels}, Case{1, InterstitialPosition::EndOfStages},
        Case{3, InterstitialPosition::EndOfStages | InterstitialPosition::EndOfLevels}})
  {
    manager->SetInterstitialPosition(c.remote);
    EXPECT_EQ(data->interstitialPosition, c.expected) << c.remote;
  }
}

TEST_F(GameManagerTest, BothInterstitialPositionsRequestAtStageEnds)
{
  // Must be set before the start, since the remote values are applied while loading.
  RemoteValuesController::InterstitialPosition = 3;
  StartToMenu();
  test_support::LoadedAds ads(*scene);
  PlayLevel();
  // Level 55 has two stages and so one gap between them. The request at the end of a level comes
  // with NextLevel, which is not called here.
  EXPECT_EQ(ads.Shown(), 1) << "one stage followed another";
}

TEST_F(GameManagerTest, FloorDataFollowsTheHospitalFloors)
{
  data->unitStageIcons = {"IconA", "IconB"};
  // Entry n takes its icon from the same place in the icon list. The third entry keeps its place
  // in the list but stays empty, as there is no floor for it.
  manager->SetFloorData("9.11.10");
  ASSERT_EQ(data->floorData.size(), 3u);
  EXPECT_EQ(data->floorData[0]->stageCount, 9);
  EXPECT_EQ(data->floorData[1]->floorIcon, "IconB");
  EXPECT_FALSE(data->floorData[2].has_value()) << "only two floors in this hospital";
  // A shorter list replaces the longer one, and no entries of the earlier call remain.
  manager->SetFloorData("4");
  ASSERT_EQ(data->floorData.size(), 1u);
}

TEST_F(GameManagerTest, AFullFloorMovesToTheNextFloorOnceUnlessItIsTheLast)
{
  data->currentFloorDataIndex = 0;
  // 30 is above both 9 and 11, so it would fill either floor. Still, a call moves on by one floor
  // at most and starts that floor at 0 instead of carrying the rest over.
  data->currentUnitStageIndex = 30;
  manager->SetFloorData("9.11");
  EXPECT_EQ(data->currentFloorDataIndex, 1);
  EXPECT_EQ(data->currentUnitStageIndex, 0);
  data->currentUnitStageIndex = 30;
  manager->SetFloorData("9.11");
  EXPECT_EQ(data->currentFloorDataIndex, 1) << "the last floor keeps filling";
}

TEST_F(GameManagerTest, LevelListDropsIdsThatNameNoLevel)
{
  engine::LogCapture log;
  // 99 names no level and x is no number; both are skipped with a log line, and the others keep
  // their order. The test level 1000 is accepted like any other.
  manager->SetLevelList("55.99.57.1000.x");
  std::vector<int> ids;
  for (const auto& level : levels->PlayOrder())
    ids.push_back(level->ID);
  EXPECT_EQ(ids, (std::vector<int>{55, 57, 1000}));
  EXPECT_EQ(log.Count("99"), 1u);
  EXPECT_EQ(log.Count("\"x\""), 1u);
}

// Every pattern a stage asks for, whichever stage, is played by the haptics library, in order.
TEST_F(GameManagerTest, EveryVibrationAStageRequestsIsPlayedByTheHaptics)
{
  StartToMenu();
  manager->StartGameplay(1.0f);
  auto& haptics = scene->System<platform::Haptics>();
  engine::LogCapture log;
  std::vector<HapticPattern> asked;
  // Walks the patterns by their number, with HeavyImpact as the upper end. A pattern added after
  // it is covered only if this bound moves too.
  for (int p = 0; p <= static_cast<int>(HapticPattern::HeavyImpact); ++p)
  {
    asked.push_back(static_cast<HapticPattern>(p));
    // The remainder hands the requests round the stages, so the check does not rest on the wiring
    // of a single stage.
    stages[p % stages.size()]->RequestVibration(asked.back());
  }
  EXPECT_EQ(haptics.played(), asked);
  EXPECT_EQ(log.Count("Haptics: MediumImpact"), 1u) << "headless, each pattern is a log line";
}

TEST_F(GameManagerTest, UsingRemoteValuesShortensLaterLoading)
{
  RemoteValuesController::DontUseRemoteValues = false;
  manager->SetRemoteValues();
  EXPECT_TRUE(data->isFirstSetRemoteValues);
  // The second call runs without remote values, and the flag set by the first one must survive it.
  RemoteValuesController::DontUseRemoteValues = true;
  manager->SetRemoteValues();
  EXPECT_TRUE(data->isFirstSetRemoteValues) << "never set back";
}

TEST_F(GameManagerTest, DebugPanelPausesTheGame)
{
  scene->Step();
  scene->System<DebugPanel>().SetVisible(true);
  EXPECT_EQ(scene->time().timeScale(), 0.0f);
  scene->System<DebugPanel>().SetVisible(false);
  EXPECT_EQ(scene->time().timeScale(), 1.0f);
}

TEST_F(GameManagerTest, ThemesShowExactlyTheChosenOne)
{
  manager->SetTheme(1);
  EXPECT_FALSE(manager->themes[0]->activeSelf());
  EXPECT_TRUE(manager->themes[1]->activeSelf());
}

TEST_F(GameManagerTest, LightsSwitchWithTheGameplay)
{
  StartToMenu();
  manager->StartGameplay(1.0f);
  EXPECT_FALSE(lights->hospitalLight->activeSelf());
  EXPECT_TRUE(lights->operationRoomLight->activeSelf());
}

TEST_F(GameManagerTest, SingletonIsClearedWithTheScene)
{
  scene->Step();
  EXPECT_EQ(GameManager::Instance(), manager);
  // Destroys the scene and what it owns, so from here on the fixture's raw pointers dangle and
  // only the static accessors may be used.
  scene.reset();
  EXPECT_EQ(GameManager::Instance(), nullptr);
  EXPECT_EQ(AdManager::Instance(), nullptr);
}

// Remote coin values that are negative or whose reward times multiplier would pass the coin range
// keep their built-in values, each named in a log line.
TEST_F(GameManagerTest, UnusableRemoteCoinValuesKeepTheirBuiltInValues)
{
  // The first four numbers go in as remote values, the next four are what the game data must hold
  // afterwards, and each text in the list must appear in the log for one rejected value.
  struct Case
  {
    const char* name;
    int gained, multiplier, giftMin, giftMax;
    int expectedGained, expectedMultiplier, expectedGiftMin, expectedGiftMax;
    std::vector<const char*> named;
  };
  // In the last case 1000000 * 1000000 is far past INT_MAX (2147483647), so the multiplier alone
  // falls back to 5 and the product becomes 5000000. A gift maximum of INT_MAX is itself still in
  // range.
  const Case cases[] = {
      {"usable", 300, 4, 10, 20, 300, 4, 10, 20, {}},
      {"negative",
       -5,
       -1,
       -200,
       300,
       200,
       5,
       200,
       300,
       {"\"GainedCoinAtLevel\" (-5)", "\"RewardedCoinMultiplier\" (-1)", "\"GiftCoinMinAmount\""}},
      {"product past the range",
       1000000,
       1000000,
       0,
       INT_MAX,
       1000000,
       5,
       0,
       INT_MAX,
       {"\"RewardedCoinMultiplier\" (1000000)"}},
  };
  // The cases share one manager and their order matters: "usable" leaves 300 and 4 behind, so
  // finding 200 and 5 after "negative" shows a return to the built-in values, not to the previous
  // ones.
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    RemoteValuesController::GainedCoinAtLevel = c.gained;
    RemoteValuesController::RewardedCoinMultiplier = c.multiplier;
    RemoteValuesController::GiftCoinMinAmount = c.giftMin;
    RemoteValuesController::GiftCoinMaxAmount = c.giftMax;
    engine::LogCapture log;
    manager->SetRemoteValues();
    EXPECT_EQ(data->gainedCoinAtLevel, c.expectedGained);
    EXPECT_EQ(data->rewardedCoinMultiplier, c.expectedMultiplier);
    EXPECT_EQ(data->giftCoinMinAmount, c.expectedGiftMin);
    EXPECT_EQ(data->giftCoinMaxAmount, c.expectedGiftMax);
    // The exact number of lines also catches a value that was rejected without being expected.
    EXPECT_EQ(log.Count("is negative or would overflow the coins"), c.named.size());
    for (const char* key : c.named)
      EXPECT_TRUE(log.Contains(key)) << key;
  }
}
