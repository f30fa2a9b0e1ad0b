/*
 * Runs the whole game from its content in a scratch data directory and checks what a player would
 * meet: start-up, saving, colours, the HUD and complete operations. A test that needs a certain
 * level writes a save record first, because the level is taken from the record when the game
 * starts. It then builds the game, puts a scripted touch source in place of the input, steps to
 * the menu, closes the disclaimer and presses Play. From there touches aimed through the game
 * camera drive the stages, and bounded loops step the scene until a stage or state is reached.
 * Time moves on only through those steps, so queued touches have no effect until the scene is
 * stepped.
 */
#include "content/GameSceneBuilder.h"

#include "content/StageRegistry.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Character.h"
#include "game/core/GameCamera.h"
#include "game/core/LevelManager.h"
#include "game/core/LightSwitcher.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayController.h"
#include "game/hospital/Floor.h"
#include "game/hospital/HospitalManager.h"
#include "game/monetisation/RemoteValuesController.h"
#include "game/stages/AutoSewWithSpline.h"
#include "game/stages/BoneRepair.h"
#include "game/stages/BoneSwap.h"
#include "game/stages/GlassPickingGameplayStage.h"
#include "game/stages/GlassShard.h"
#include "game/stages/LanceCutGameplayStage.h"
#include "game/stages/ObjectPickingWithTool.h"
#include "game/stages/SewWoundGameplayStage.h"
#include "game/stages/TransplantStage.h"
#include "game/stages/Wound.h"
#include "game/ui/GameplayPanel.h"
#include "game/ui/OperationToolItem.h"
#include "game/ui/OperationToolsWidget.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/ProgressBarItem.h"
#include "game/ui/UIManager.h"
#include "platform/haptics/Haptics.h"
#include "platform/spline/TubeGenerator.h"
#include "support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string_view>

namespace fs = std::filesystem;

namespace
{
// A name unique to the running test (parameterised names hold '/').
constexpr const char* kFirstRunRecord =
    R"({"currentLevelId":-999,"playedLevelCount":0,"currency":500,"lastPlayedLevelIndex":0,)"
    R"("currentFloorDataIndex":0,"currentUnitStageIndex":0,"playedStageCount":0,)"
    R"("fakeUnitStageIndex":0,"currentLevelIndex":0,"isFirstSetRemoteValues":false,)"
    R"("playedLevelIds":[],"hospitalFloorUpgrades":[]})";

// Gives each test its own data directory and a game built on it. Build() can be called after a
// test has put a save record there, and a test may build more than one game in turn on the same
// directory.
class GameSceneBuilderTest : public ::testing::Test
{
protected:
  content::GameScene Build()
  {
    content::GameSceneSettings settings;
    settings.dataDir = dataDir;
    return content::BuildGameScene(settings);
  }
  static void StepToMenu(content::GameScene& game)
  {
    // The loading wait takes about 5 s of scene time; the limit of 600 steps keeps a stuck start
    // from looping for ever. The state is not asserted here, so a caller that depends on the menu
    // has to check it or something that follows from it.
    for (int i = 0; i < 600 && game.gameManager->CurrentGameState() != GameState::Menu; ++i)
      game.scene->Step();
  }
  testsupport::TempDir _temp{"stitchworks-data"};
  fs::path dataDir = _temp.path() / "data"; // made by the game
};
} // namespace

TEST_F(GameSceneBuilderTest, StartsFromTheShippedContentAndReachesMenuAfterTheLoadingWait)
{
  content::GameScene game = Build();
  ASSERT_TRUE(game.ok());
  EXPECT_TRUE(game.touchManager);
  std::vector<std::string> lines;
  // Subscribed after the build and still sees Loading, so that change must come from the stepping
  // and not from BuildGameScene.
  auto c = game.gameManager->OnGameStateChanged.Subscribe([&](GameState, GameState s)
                                                          { lines.emplace_back(ToString(s)); });
  StepToMenu(game);
  EXPECT_EQ(lines, (std::vector<std::string>{"Loading", "Menu"}));
  EXPECT_NEAR(game.scene->time().time(), 5.0f, 0.05f);
  ASSERT_NE(game.levelManager->CurrentLevelData(), nullptr);
  EXPECT_EQ(game.levelManager->CurrentLevelId(), 55) << "first ID of the built-in play order";
  // The scene is torn down before the record is read, so the check covers what a finished run
  // leaves behind for the next one.
  game.scene.reset();

  engine::PreferenceStore store(dataDir);
  EXPECT_EQ(store.GetString("SaveData"), kFirstRunRecord);
}

TEST_F(GameSceneBuilderTest, CorruptSaveStartsFromTheDefaultsAndKeepsTheText)
{
  {
    // The store is saved and closed in a scope of its own, so the text is in place before the game
    // is built.
    engine::PreferenceStore store(dataDir);
    store.SetString("SaveData", "not json at all");
    ASSERT_TRUE(store.Save());
  }
  content::GameScene game = Build();
  // Capturing starts after the build, so the one expected entry has to be logged while the scene
  // steps to the menu.
  engine::LogCapture log;
  StepToMenu(game);
  EXPECT_EQ(game.gameManager->CurrentGameState(), GameState::Menu);
  EXPECT_EQ(log.Count("SaveData.corrupt"), 1u);
  game.scene.reset();

  engine::PreferenceStore store(dataDir);
  // The unreadable text is kept under a second key, while the main key gets the same record as a
  // first run.
  EXPECT_EQ(store.GetString("SaveData.corrupt"), "not json at all");
  EXPECT_EQ(store.GetString("SaveData"), kFirstRunRecord);
}

TEST_F(GameSceneBuilderTest, BadContentStopsTheStart)
{
  content::GameSceneSettings settings;
  // Nothing creates this directory, so the build has no content to read; it must report that
  // through ok() and errors and still return a scene object that can be examined.
  settings.contentDir = dataDir / "no-content";
  const content::GameScene game = content::BuildGameScene(settings);
  EXPECT_FALSE(game.ok());
  EXPECT_FALSE(game.errors.empty());
}

// The remote wound colour is the colour the level's wound is drawn with, applied at start-up; a
// colour that does not parse keeps the one before.
TEST_F(GameSceneBuilderTest, TheRemoteWoundColourIsWhatTheWoundIsDrawnWith)
{
  content::GameScene game = Build();
  game.scene->Step(); // set-up: the built-in remote values are in place
  // Written after the first step, since that step puts the built-in values in and would replace a
  // colour set earlier, and before the menu, so that start-up itself applies it.
  RemoteValuesController::WoundMaterialColor = "#00FF00";
  StepToMenu(game);
  game.gameManager->StartGameplay(1.0f);
  game.scene->Step();
  const Level* level = game.gameplayController->CurrentLevel();
  ASSERT_NE(level, nullptr);
  ASSERT_FALSE(level->gameplays.empty());
  const Wound* wound = level->gameplays[0].wound.Get();
  ASSERT_NE(wound, nullptr);
  // Reads the material afresh on each call, so it sees the change whether the material is
  // recoloured or exchanged for another.
  const auto drawnColour = [wound] { return wound->woundMesh->sharedMaterial()->color; };
  EXPECT_EQ(drawnColour(), engine::Color::Green());
  RemoteValuesController::WoundMaterialColor = "811F1F";
  game.gameManager->SetRemoteValues();
  EXPECT_EQ(drawnColour(), engine::Color::Green()) << "a colour without '#' does not parse";
  // A valid colour after the rejected one shows that a failed parse does not block later updates.
  RemoteValuesController::WoundMaterialColor = "#0000FF";
  game.gameManager->SetRemoteValues();
  EXPECT_EQ(drawnColour(), engine::Color::Blue());
}

// The remote bone colours are the colours the bones of a level are drawn with: the dirty pieces
// in the body, and the clean pieces, the whole bone and the pieces the tray turns clean.
TEST_F(GameSceneBuilderTest, TheRemoteBoneColoursAreWhatTheBonesAreDrawnWith)
{
  {
    // Level 6 (a bone swap) is the 21st of the built-in play order.
    std::string record = kFirstRunRecord;
    const std::string from = R"("currentLevelIndex":0)";
    // The index counts from 0, so 20 picks the 21st level. The searched text begins with a quote
    // and occurs once in the record; lastPlayedLevelIndex does not match it.
    record.replace(record.find(from), from.size(), R"("currentLevelIndex":20)");
    engine::PreferenceStore store(dataDir);
    store.SetString("SaveData", record);
    ASSERT_TRUE(store.Save());
  }
  content::GameScene game = Build();
  game.scene->Step();
  RemoteValuesController::DirtyBoneMaterialColor = "#00FF00";
  RemoteValuesController::CleanBoneMaterialColor = "#0000FF";
  StepToMenu(game);
  game.gameManager->StartGameplay(1.0f);
  game.scene->Step();
  const Level* level = game.gameplayController->CurrentLevel();
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(game.levelManager->CurrentLevelId(), 6);
  const Gameplay& gameplay = level->gameplays.at(0);
  // Fatal, because the loops and the colour checks below dereference these three without another
  // test.
  ASSERT_TRUE(gameplay.brokenDirtyBoneParent && gameplay.brokenCleanBoneParent &&
              gameplay.healthyBone);
  // Expects a MeshRenderer on the object itself: a piece without one would be a null dereference,
  // not a failed check.
  const auto colour = [](const engine::Object& o)
  { return o.GetComponent<engine::MeshRenderer>()->sharedMaterial()->color; };
  for (const auto& piece : gameplay.brokenDirtyBoneParent->children())
    EXPECT_EQ(colour(*piece), engine::Color::Green()) << piece->name();
  for (const auto& piece : gameplay.brokenCleanBoneParent->children())
    EXPECT_EQ(colour(*piece), engine::Color::Blue()) << piece->name();
  EXPECT_EQ(colour(*gameplay.healthyBone), engine::Color::Blue());
  const BoneSwap* swap = game.Find<BoneSwap>();
  ASSERT_NE(swap, nullptr);
  ASSERT_NE(swap->cleanBoneMaterial, nullptr);
  EXPECT_EQ(swap->cleanBoneMaterial->color, engine::Color::Blue());
  // These fields are static and belong to no scene, so the test's green and blue would otherwise
  // stay in them after it ends.
  RemoteValuesController::DirtyBoneMaterialColor = "FFFFFF";
  RemoteValuesController::CleanBoneMaterialColor = "ABABA5";
}

namespace
{
// Turns a world point into the pixel a finger would touch and drops the depth. The result holds
// for the camera's present pose only, so callers take it once the camera has come to rest, or
// again for every frame.
engine::Vec2 ScreenOf(const content::GameScene& game, const engine::Vec3& world)
{
  const engine::Vec3 p = game.gameCamera->WorldToScreenPoint(world);
  return {p.x, p.y};
}

// Queues a press, a straight drag, a hold and a release, without stepping the scene; the caller's
// next loop plays them. With 90 frames, move 45 lies halfway and move 90 exactly on the target.
// The hold comes before the release so that the finger rests at the end of its way for a while.
void DragAndHold(engine::ScriptedTouchSource& touches, engine::Vec2 from, engine::Vec2 to,
                 int frames, int holdFrames)
{
  touches.Press(from);
  for (int i = 1; i <= frames; ++i)
  {
    touches.Wait(1);
    // Worked out from the start point each time instead of adding small steps, so rounding does
    // not build up and the last move lands on the target.
    touches.Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
  }
  touches.Wait(holdFrames + 1);
  touches.Release(to, 0);
}

// Taps a button where a player sees it and lets the press land.
void TapButton(content::GameScene& game, engine::ScriptedTouchSource& touches,
               engine::ui::Button* button)
{
  // A fatal assertion leaves this helper only: the failure is recorded, but the calling test goes
  // on.
  ASSERT_NE(button, nullptr);
  // Buttons may not take presses at once, so up to 120 steps are allowed. If the button is still
  // not ready the tap is sent anyway, and the caller's next check shows the failure.
  for (int i = 0; i < 120 && !button->IsInteractable(); ++i)
    game.scene->Step();
  touches.Tap(button->GetComponent<engine::ui::RectTransform>()->ScreenRect().center());
  for (int i = 0; i < 5; ++i)
    game.scene->Step();
}

// Gives the end of the wound to drag towards, or to pull away from. Starting at the top point, the
// distance to it is 0, so the bottom is returned; equal distances also give the bottom.
engine::Vec3 FartherEnd(const Wound& wound, const engine::Vec3& from)
{
  const engine::Vec3 top = wound.topReferencePoint->transform().position();
  const engine::Vec3 bottom = wound.bottomReferencePoint->transform().position();
  return engine::math::Distance(from, top) > engine::math::Distance(from, bottom) ? top : bottom;
}
} // namespace

TEST_F(GameSceneBuilderTest, BuildsTheRoomsTheRealStagesAndTheMainCamera)
{
  content::GameScene game = Build();
  ASSERT_TRUE(game.ok());
  ASSERT_NE(game.Find<LanceCutGameplayStage>(), nullptr);
  ASSERT_NE(game.Find<SewWoundGameplayStage>(), nullptr);
  // One stage for each registered type: a type added to the registry without a stage in the scene
  // fails here.
  EXPECT_EQ(game.gameplayController->gameplayStages.size(), content::StageTypes().size());
  EXPECT_NE(game.Find<TransplantStage>(), nullptr);
  EXPECT_NE(game.Find<GlassPickingGameplayStage>(), nullptr);
  StepToMenu(game);
  EXPECT_EQ(engine::Camera::main(*game.scene), game.gameCamera->Camera());
  EXPECT_NE(game.operatingTable.Get(), nullptr);
  // Every hospital slot holds a male and a female model, one shown.
  for (const auto& floor : game.hospitalManager->floors)
    for (const auto& slot : floor->patientPositions)
    {
      ASSERT_NE(slot->maleCharacter.Get(), nullptr);
      ASSERT_NE(slot->femaleCharacter.Get(), nullptr);
      // Two flags that differ mean exactly one model is shown: both on or both off would fail.
      EXPECT_NE(slot->maleCharacter->object().activeSelf(),
                slot->femaleCharacter->object().activeSelf());
    }
  EXPECT_FALSE(game.lightSwitcher->IsOperationRoomLit());
}

TEST_F(GameSceneBuilderTest, TheFirstLevelPlaysFromTouchesLanceCutThenSewing)
{
  content::GameScene game = Build();
  ASSERT_TRUE(game.ok());
  // Installed before the first step, so the game is played from the script from the start.
  auto& touches = game.scene->System<engine::Input>().UseSource<engine::ScriptedTouchSource>();
  StepToMenu(game);
  ASSERT_EQ(game.levelManager->CurrentLevelId(), 55);
  // Both stages add to the same counter, so 1 after the cut and 2 after the sewing also show that
  // neither stage reports its end twice.
  int finishedStages = 0;
  engine::Connections connections;
  connections += game.Find<LanceCutGameplayStage>()->OnStageFinished.Subscribe(
      [&](BaseGameplayStage&) { ++finishedStages; });
  connections += game.Find<SewWoundGameplayStage>()->OnStageFinished.Subscribe(
      [&](BaseGameplayStage&) { ++finishedStages; });

  // A first run shows the disclaimer over the menu; the player closes it, then presses Play.
  TapButton(game, touches, game.ui.disclaimerCloseButton.Get());
  TapButton(game, touches, game.ui.playButton.Get());
  for (int i = 0; i < 600 && game.gameManager->CurrentGameState() == GameState::Menu; ++i)
    game.scene->Step(); // the camera finds the patient, then 1.5 s until the level starts
  ASSERT_EQ(game.gameManager->CurrentGameState(), GameState::Gameplay);
  EXPECT_TRUE(game.lightSwitcher->IsOperationRoomLit());
  LanceCutGameplayStage& lance = *game.Find<LanceCutGameplayStage>();
  for (int i = 0; i < 400 && !lance.IsPlaced(); ++i)
    game.scene->Step();
  ASSERT_TRUE(lance.IsPlaced()) << "the camera flew to the wound and the lance was placed";
  Wound& wound = *lance.GetWound();
  // The camera hangs above the wound, looking down at it.
  EXPECT_GT(game.gameCamera->transform().position().y, wound.transform().position().y + 0.3f);
  // A unit vector with y below -0.99 lies within about 8 degrees of straight down.
  EXPECT_LT(game.gameCamera->transform().forward().y, -0.99f);

  const engine::Vec3 start = lance.lanceTransform->transform().position();
  // The screen points are taken now, with the camera resting over the wound, and the drag is
  // played by the loop below. The 40 frames of holding keep the lance at the far end before the
  // finger lifts.
  DragAndHold(touches, ScreenOf(game, start), ScreenOf(game, FartherEnd(wound, start)), 90, 40);
  for (int i = 0; i < 600 && finishedStages < 1; ++i)
    game.scene->Step();
  ASSERT_EQ(finishedStages, 1) << "the lance cut finished";
  // The lance buzzes while it cuts: the device's haptics played it.
  EXPECT_GT(game.scene->System<platform::Haptics>().PlayCount(HapticPattern::LightImpact), 0);
  EXPECT_EQ(game.ui.gameplayPanel->currentStageText->text, "2") << "one stage done, counted once";
  EXPECT_EQ(game.ui.gameplayPanel->nextStageText->text, "3");
  for (int f = 0; f < wound.WoundFragmentCount(); ++f)
    EXPECT_TRUE(wound.IsFragmentOpened(f)) << f;

  SewWoundGameplayStage& sew = *game.Find<SewWoundGameplayStage>();
  AutoSewWithSpline& needle = *sew.autoSewWithSpline;
  // The yarn may not exist yet, so it is tested before its clip is read. Waiting for a clip of 1.0
  // makes sure the thread is fully drawn before the pull begins.
  for (int i = 0; i < 400 && !(sew.IsPlaced() && needle.Yarn() && needle.Yarn()->clipTo() == 1.0);
       ++i)
    game.scene->Step();
  ASSERT_TRUE(sew.IsPlaced());
  const engine::Vec3 at = needle.needleParent->transform().position();
  // Points from the wound's far end through the needle and on outwards, so the pull leads away
  // from the wound. Height is removed before normalising, which keeps the direction level and its
  // length 1.
  engine::Vec3 direction = at - FartherEnd(wound, at);
  direction.y = 0.0f;
  direction = glm::normalize(direction);
  const float length = glm::length(wound.Direction2D());
  engine::Vec3 skin = at;
  // The touch is aimed at the height of the wound and not of the needle, since under a perspective
  // camera two heights can fall on different pixels.
  skin.y = wound.transform().position().y;
  // Pulls 1.3 times the wound's length, so the finger travels farther than the seam is long.
  DragAndHold(touches, ScreenOf(game, skin), ScreenOf(game, skin + direction * length * 1.3f), 90,
              20);
  for (int i = 0; i < 60 * 10 && game.gameManager->CurrentGameState() == GameState::Gameplay; ++i)
    game.scene->Step();
  EXPECT_EQ(finishedStages, 2);
  EXPECT_FLOAT_EQ(wound.GetPercentageBlendShapeWeight(), 1.0f) << "sewn shut";
  EXPECT_EQ(game.gameManager->CurrentGameState(), GameState::Finish);
  EXPECT_FALSE(game.lightSwitcher->IsOperationRoomLit());
  // The next level is already chosen when the state reaches Finish, without going back to the
  // menu.
  EXPECT_EQ(game.levelManager->CurrentLevelId(), 57) << "second ID of the built-in play order";
}

// By hand (the shipped way), the glass picking's button on the tool selector names the hand.
TEST_F(GameSceneBuilderTest, TheGlassPickingsToolButtonNamesTheHandWhenItPicksByHand)
{
  content::GameScene game = Build();
  ASSERT_TRUE(game.ok());
  auto& touches = game.scene->System<engine::Input>().UseSource<engine::ScriptedTouchSource>();
  StepToMenu(game);
  TapButton(game, touches, game.ui.disclaimerCloseButton.Get());
  TapButton(game, touches, game.ui.playButton.Get());
  for (int i = 0; i < 600 && game.gameManager->CurrentGameState() == GameState::Menu; ++i)
    game.scene->Step();
  ASSERT_EQ(game.gameManager->CurrentGameState(), GameState::Gameplay);
  const auto& stages = game.gameplayController->gameplayStages;
  // The tool selector keeps its items in the order of the controller's stages, so the position
  // found here is also the index of the button. The end check below has to come before that index
  // is used.
  const auto at = std::find_if(stages.begin(), stages.end(),
                               [](const auto& stage)
                               { return dynamic_cast<GlassPickingGameplayStage*>(stage.Get()); });
  ASSERT_NE(at, stages.end());
  const auto items = game.ui.gameplayPanel->operationToolsWidget->Items();
  const OperationToolItem* item = items.at(static_cast<size_t>(at - stages.begin()));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->toolName->text, "Hand");
}

// Level 60 opens with the transplant: its stage bar cell and its tool button name it and show its
// icon (they were blank), its button selects it, and a tap on the patient then finishes it.
TEST_F(GameSceneBuilderTest, TheTransplantsCellAndButtonNameItAndItsButtonSelectsIt)
{
  {
    engine::PreferenceStore store(dataDir);
    // A record with this one field is enough to choose the level; index 2 is the third in the play
    // order, level 60.
    store.SetString("SaveData", "{\"currentLevelIndex\":2}");
    ASSERT_TRUE(store.Save());
  }
  content::GameScene game = Build();
  ASSERT_TRUE(game.ok());
  auto& touches = game.scene->System<engine::Input>().UseSource<engine::ScriptedTouchSource>();
  StepToMenu(game);
  ASSERT_EQ(game.levelManager->CurrentLevelId(), 60);
  TapButton(game, touches, game.ui.disclaimerCloseButton.Get());
  TapButton(game, touches, game.ui.playButton.Get());
  for (int i = 0; i < 600 && game.gameManager->CurrentGameState() == GameState::Menu; ++i)
    game.scene->Step();
  ASSERT_EQ(game.gameManager->CurrentGameState(), GameState::Gameplay);
  GameplayController& controller = *game.gameplayController;
  const auto& stages = controller.gameplayStages;
  // Returns the stage's position, which is also its button's index. A stage that is not in the
  // list gives the list's size, one past the last valid position.
  const auto indexOf = [&stages](const BaseGameplayStage* wanted)
  {
    const auto at = std::find_if(stages.begin(), stages.end(),
                                 [wanted](const auto& stage) { return stage.Get() == wanted; });
    return static_cast<size_t>(at - stages.begin());
  };
  TransplantStage* transplant = game.Find<TransplantStage>();
  SewWoundGameplayStage* sew = game.Find<SewWoundGameplayStage>();
  ASSERT_TRUE(transplant && sew);
  ASSERT_EQ(controller.LevelRequiredGameplayStage(), transplant);

  const auto cells = game.ui.gameplayPanel->progressBar->ActiveStages();
  ASSERT_FALSE(cells.empty());
  EXPECT_EQ(cells.front()->toolName->text, "Transplant");
  EXPECT_EQ(cells.front()->toolImage->sprite.name, "ToolIconOrgan");
  const auto items = game.ui.gameplayPanel->operationToolsWidget->Items();
  OperationToolItem* transplantButton = items.at(indexOf(transplant));
  OperationToolItem* sewButton = items.at(indexOf(sew));
  ASSERT_TRUE(transplantButton && sewButton);
  EXPECT_EQ(transplantButton->toolName->text, "Transplant");
  EXPECT_EQ(transplantButton->toolImage->sprite.name, "ToolIconOrgan");
  EXPECT_EQ(transplantButton->toolActivatedImage->sprite.name, "ToolIconOrganActivated");

  // Unlike TapButton this does not wait for the item to be ready, so the 120 steps below have to
  // pass before its first use.
  const auto tapItem = [&](OperationToolItem* item)
  {
    touches.Tap(item->GetComponent<engine::ui::RectTransform>()->ScreenRect().center());
    for (int i = 0; i < 5; ++i)
      game.scene->Step();
  };
  for (int i = 0; i < 120; ++i)
    game.scene->Step(); // the camera flies to the wound, the HUD comes in
  // Sewing is selected first, so that the tap on the transplant button has to cause a change and
  // cannot pass because that stage was active already.
  tapItem(sewButton);
  ASSERT_EQ(controller.ActiveGameplayStage(), sew);
  tapItem(transplantButton);
  ASSERT_EQ(controller.ActiveGameplayStage(), transplant);
  EXPECT_TRUE(transplant->IsActive());
  // A tap on the patient, away from the HUD.
  touches.Tap(ScreenOf(game, controller.ActiveLevelGameplay().wound->transform().position()));
  for (int i = 0; i < 30; ++i)
    game.scene->Step();
  // The required stage moves on only when the one before it is done, so finding the sewing here is
  // the proof that the tap completed the transplant.
  EXPECT_EQ(controller.LevelRequiredGameplayStage(), sew) << "the transplant did not finish";
}

// The bone stages' tray slides in at the view's left edge, where the patient's body lies when the
// wound is on the left arm or leg (level 61: the pieces stood hidden under the chest): at every
// bone level the tray stands clear of the body, in view, nothing drawn above it.
template <class Stage> void ExpectTheTrayInViewAndUncovered(content::GameScene& game)
{
  Stage& stage = *game.Find<Stage>();
  // Measuring has to wait until the tray has stopped, as its bounds and the camera's view of it
  // are read once below.
  for (int i = 0; i < 900 && !(stage.IsActive() && stage.IsPlaced() && !stage.IsTrayMoving()); ++i)
    game.scene->Step();
  ASSERT_TRUE(stage.IsActive() && stage.IsPlaced() && !stage.IsTrayMoving());
  const engine::Object& tray = *stage.trayTransform;
  const engine::Bounds board = tray.GetComponent<engine::MeshRenderer>()->bounds();
  const engine::Camera& camera = *game.gameCamera->Camera();
  // Viewport x runs from 0 at the left edge to 1 at the right, so this corner must lie more than a
  // tenth of the view's width inside.
  const engine::Vec3 inner = camera.WorldToViewportPoint(board.max());
  EXPECT_GT(inner.x, 0.1f) << "the tray's inner half shows at the left edge";
  // Climbs the parents so that the tray and whatever lies on it, such as the bone pieces, are not
  // taken for things that cover it.
  const auto onTray = [&tray](const engine::Object& object)
  {
    for (const engine::Transform* t = &object.transform(); t; t = t->parent())
      if (t == &tray.transform())
        return true;
    return false;
  };
  for (engine::Renderer* renderer : game.scene->FindComponents<engine::Renderer>())
  {
    const engine::Object& object = renderer->object();
    if (!renderer->IsVisible() || onTray(object))
      continue;
    if (const auto* skin = object.GetComponent<engine::MeshCollider>())
    {
      // The body's skin is one mesh whose box spans the whole patient: look down at the board
      // for where the skin really lies.
      for (float u : {0.0f, 0.5f, 1.0f})
        for (float v : {0.0f, 0.5f, 1.0f})
        {
          // Nine points in a 3 by 3 grid over the board, at its edges and its middle. Each ray
          // starts 2 units above the board's top and is 2 units long, so it ends at the top and
          // does not reach what lies beneath.
          const engine::Vec3 at(board.min().x + u * board.size().x, board.max().y + 2.0f,
                                board.min().z + v * board.size().z);
          engine::RaycastHit hit;
          // Strictly above, so skin exactly level with the board's top does not count as covering
          // it.
          const bool above = skin->IntersectRay({at, engine::math::kDown}, 2.0f, false, hit) &&
                             hit.point.y > board.max().y;
          EXPECT_FALSE(above) << object.name() << " lies over the tray at " << hit.point.x << ", "
                              << hit.point.z << ": at " << hit.point.y << ", the tray's top at "
                              << board.max().y;
        }
      continue;
    }
    const engine::Bounds b = renderer->bounds();
    // The footprints must overlap in both x and z. With a board from x 0 to 1, an object from 1 to
    // 2 merely touches it and does not count, because 1 < 1 is false. An overlapping object is
    // allowed as long as its top is no higher than the board's.
    const bool over = b.min().x < board.max().x && b.max().x > board.min().x &&
                      b.min().z < board.max().z && b.max().z > board.min().z;
    EXPECT_FALSE(over && b.max().y > board.max().y)
        << object.name() << " stands over the tray: its top at " << b.max().y << ", the tray's at "
        << board.max().y;
  }
}

TEST_F(GameSceneBuilderTest, AtEveryBoneLevelTheTrayIsInViewAndNothingCoversIt)
{
  // Play-order index, level id, whether the level swaps (else repairs) the bone.
  struct Case
  {
    int index;
    int id;
    bool swap;
  };
  for (const Case& c : {Case{4, 61, false}, Case{8, 59, true}, Case{20, 6, true},
                        Case{21, 7, false}, Case{28, 14, true}, Case{29, 15, false}})
  {
    SCOPED_TRACE(c.id);
    // The cases share one directory, so it is emptied to keep the save of the level before from
    // reaching the next game. That game has already been destroyed at the end of its pass.
    fs::remove_all(dataDir);
    {
      engine::PreferenceStore store(dataDir);
      store.SetString("SaveData", "{\"currentLevelIndex\":" + std::to_string(c.index) + "}");
      ASSERT_TRUE(store.Save());
    }
    content::GameScene game = Build();
    ASSERT_TRUE(game.ok());
    auto& touches = game.scene->System<engine::Input>().UseSource<engine::ScriptedTouchSource>();
    StepToMenu(game);
    ASSERT_EQ(game.levelManager->CurrentLevelId(), c.id);
    TapButton(game, touches, game.ui.disclaimerCloseButton.Get());
    TapButton(game, touches, game.ui.playButton.Get());
    // The stage type is a template argument and has to be fixed at compile time, so the flag
    // chooses between two calls.
    if (c.swap)
      ExpectTheTrayInViewAndUncovered<BoneSwap>(game);
    else
      ExpectTheTrayInViewAndUncovered<BoneRepair>(game);
  }
}

// Level 64 with the pliers, played as a thumb would: at the start and while each object is pulled
// and carried, the pliers' tip and the object stay on the screen and under the finger, and a short
// pull along the object's lean takes it out.
TEST_F(GameSceneBuilderTest, WithThePliersLevel64StaysOnScreenUnderTheThumb)
{
  // The level file is changed below, so the test works on a copy and leaves the content in the
  // source tree as it was.
  const fs::path content = _temp.path() / "content";
  fs::copy(STITCHWORKS_SOURCE_DIR "/content/data", content, fs::copy_options::recursive);
  const fs::path file = content / "levels" / "level_064.json";
  std::string text;
  {
    std::ifstream in(file);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string key = "\"levelTemplate\": {";
  ASSERT_NE(text.find(key), std::string::npos);
  // Puts the field directly behind the opening brace and keeps the rest of the object. The added
  // comma means that at least one field must follow, or the result would not be valid JSON.
  text.replace(text.find(key), key.size(), key + "\"objectPickType\": \"WithTool\",");
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before the game reads it.
  std::ofstream(file) << text;
  {
    engine::PreferenceStore store(dataDir);
    store.SetString("SaveData", "{\"currentLevelIndex\":6}");
    ASSERT_TRUE(store.Save());
  }
  content::GameSceneSettings settings;
  settings.dataDir = dataDir;
  settings.contentDir = content;
  content::GameScene game = content::BuildGameScene(settings);
  ASSERT_TRUE(game.ok());
  auto& touches = game.scene->System<engine::Input>().UseSource<engine::ScriptedTouchSource>();
  StepToMenu(game);
  ASSERT_EQ(game.levelManager->CurrentLevelId(), 64);
  TapButton(game, touches, game.ui.disclaimerCloseButton.Get());
  TapButton(game, touches, game.ui.playButton.Get());
  GlassPickingGameplayStage& stage = *game.Find<GlassPickingGameplayStage>();
  for (int i = 0; i < 900 && !(stage.IsActive() && stage.IsPlaced()); ++i)
    game.scene->Step();
  ASSERT_TRUE(stage.IsActive() && stage.IsPlaced());
  for (int i = 0; i < 70; ++i)
    game.scene->Step(); // the pliers fly in over a second
  // The cast succeeds only if the changed level file took effect: picking by hand would be another
  // type and give null here.
  auto* withTool = dynamic_cast<ObjectPickingWithTool*>(stage.ActivePicking());
  ASSERT_NE(withTool, nullptr);
  ObjectPickingWithTool& pliers = *withTool;
  const auto onScreen = [](engine::Vec2 p)
  { return p.x >= 0.0f && p.x <= 720.0f && p.y >= 0.0f && p.y <= 1280.0f; };
  const auto tip = [&] { return ScreenOf(game, pliers.plierTip->transform().position()); };
  constexpr float kReach = 150.0f;
  // The finger follows a path; every frame the tip and the held object are checked.
  engine::Vec2 finger = tip();
  float worstReach = 0.0f;
  std::string worstWhen;
  // Steps one frame and then compares the new position of the tip with the finger. The labels are
  // wrapped in string_view because comparing plain char pointers would compare addresses and not
  // text.
  const auto step = [&](const char* what)
  {
    game.scene->Step();
    const engine::Vec2 t = tip();
    // Put down elsewhere the pliers catch up; a pull moves them a tenth of the finger's way.
    if (std::string_view(what) != "down" && std::string_view(what) != "pulling")
    {
      // The label is stored before worstReach is raised; in the other order the comparison could
      // never be true.
      if (glm::length(t - finger) > worstReach)
        worstWhen = what;
      worstReach = std::max(worstReach, glm::length(t - finger));
    }
    EXPECT_TRUE(onScreen(t)) << what << ": the tip at " << t.x << ", " << t.y;
    // The object is checked only while the pliers hold it, since one lying loose does not follow
    // the finger.
    if (const GlassShard* held = pliers.CurrentGlass(); held && pliers.IsSnapped())
    {
      const engine::Vec2 s = ScreenOf(game, held->ReferencePosition());
      EXPECT_TRUE(onScreen(s)) << what << ": the object at " << s.x << ", " << s.y;
    }
  };
  // Moves the finger evenly from where it is and leaves it at the target, so calls can follow one
  // another. There is one move and one step per frame, which lets the reach be measured against
  // the finger position just sent.
  const auto moveTo = [&](engine::Vec2 to, int frames, const char* what)
  {
    const engine::Vec2 from = finger;
    for (int i = 1; i <= frames; ++i)
    {
      finger = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
      touches.Move(finger);
      step(what);
    }
  };
  EXPECT_TRUE(onScreen(finger)) << "at the start the tip is at " << finger.x << ", " << finger.y;
  const engine::Object& shards = *pliers.GlassParent();
  // Counted once up front, because pulling objects out changes what is left under the parent while
  // the loop runs.
  const size_t count = shards.children().size();
  for (size_t n = 0; n < count; ++n)
  {
    SCOPED_TRACE(n);
    GlassShard* shard = nullptr;
    // There is no early exit, so the last usable object is taken. Inactive and destroyed children
    // are passed over, as these may still be in the list.
    for (const auto& child : shards.children())
      if (child->activeSelf() && !child->IsDestroyed() && child->GetComponent<GlassShard>())
        shard = child->GetComponent<GlassShard>();
    ASSERT_NE(shard, nullptr);
    // Down beside the object, then onto it: the pliers close on it.
    finger = ScreenOf(game, shard->ReferencePosition()) + engine::Vec2(0.0f, 60.0f);
    touches.Press(finger);
    for (int i = 0; i < 15; ++i)
      step("down");
    moveTo(ScreenOf(game, shard->ReferencePosition()), 20, "onto the object");
    for (int i = 0; i < 30 && !pliers.IsSnapped(); ++i)
      step("grabbing");
    ASSERT_TRUE(pliers.IsSnapped() && pliers.IsPullingGlass());
    // Along its lean as it shows on the screen, at most 300 px.
    engine::Vec3 lean = pliers.CurrentGlass()->PullDirection();
    // The lean is flattened to the ground plane and needs a sideways part: a purely vertical one
    // would become zero and could not be normalised.
    lean.y = 0.0f;
    const engine::Vec3 at = pliers.CurrentGlass()->ReferencePosition();
    // Projects two points 0.05 apart along the lean and takes the difference, which turns the
    // world direction into a direction in pixels.
    const engine::Vec2 axis =
        glm::normalize(ScreenOf(game, at + glm::normalize(lean) * 0.05f) - ScreenOf(game, at));
    const engine::Vec2 start = finger;
    // 5 px a frame for at most 60 frames gives the 300 px limit; the loop ends as soon as the
    // object is free.
    for (int i = 1; i <= 60 && pliers.IsPullingGlass(); ++i)
    {
      finger = start + axis * (5.0f * static_cast<float>(i));
      touches.Move(finger);
      step("pulling");
    }
    ASSERT_FALSE(pliers.IsPullingGlass()) << "a 300 px pull took the object out";
    // The tray's middle sits on the view's left edge: into the half that shows.
    const engine::Transform& tray = pliers.trayTransform->transform();
    const engine::Vec3 size = pliers.trayTransform->GetComponent<engine::BoxCollider>()->size();
    // The collider's size is in local units, so the scale is applied. Half the width is 0.5, so
    // 0.3 lies three fifths of the way from the middle to the edge.
    const engine::Vec3 side = tray.right() * (size.x * 0.3f * tray.lossyScale().x);
    // Half the height lifts the point to the tray's top. The sign turns the offset towards
    // positive world x, whichever way the tray's own right side faces.
    const engine::Vec2 onTray =
        ScreenOf(game, tray.position() + tray.up() * (size.y * 0.5f * tray.lossyScale().y) +
                           side * (side.x > 0.0f ? 1.0f : -1.0f));
    EXPECT_TRUE(onScreen(onTray)) << "the tray at " << onTray.x << ", " << onTray.y;
    moveTo(onTray, 60, "carrying");
    for (int i = 0; i < 20; ++i)
      step("over the tray");
    touches.Release(finger, 0);
    // Two steps after the release give the pliers time to see the lifted finger and let go.
    step("let go");
    step("let go");
    EXPECT_FALSE(pliers.IsSnapped()) << "placed on the tray";
  }
  // Checked once after the last object, so the message can name the phase in which the tip was
  // farthest from the finger.
  EXPECT_LT(worstReach, kReach) << "the tip's farthest from the finger, " << worstWhen;
  for (int i = 0; i < 600 && stage.IsActive(); ++i)
    game.scene->Step();
  EXPECT_FALSE(stage.IsActive()) << "every object out, the stage finished";
}
