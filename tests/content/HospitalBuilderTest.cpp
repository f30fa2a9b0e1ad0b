/*
 * Builds the whole game scene, runs it on stepped frames and checks its hospital: the furnished
 * floors, an upgrade bought by a tap, progress kept across a restart, and the building scrolled by
 * a finger. Each test gets its scene from BuildAndStart, which leaves it settled at the menu.
 * Where input is needed, a scripted touch source takes over, and frames must be stepped after each
 * gesture before its effect can be read. Scenes built within one test share a data directory,
 * which is how a second one finds what the first saved.
 */
#include "content/HospitalBuilder.h"

#include "content/GameSceneBuilder.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameData.h"
#include "game/flow/GameManager.h"
#include "game/hospital/Floor.h"
#include "game/hospital/HospitalCameraController.h"
#include "game/hospital/HospitalManager.h"
#include "game/hospital/ScrollController.h"
#include "game/ui/UnitStageItem.h"
#include "game/ui/UnitStageWidget.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{
class HospitalBuilderTest : public ::testing::Test
{
protected:

  // A scene that failed to build comes back unstepped, so callers assert ok() before they use it.
  // The cap of 600 steps ends the loop even if the menu state is not reached.
  content::GameScene BuildAndStart()
  {
    content::GameSceneSettings settings;
    settings.dataDir = dataDir;
    content::GameScene game = content::BuildGameScene(settings);
    for (int i = 0; i < 600 && game.ok() && game.gameManager->CurrentGameState() != GameState::Menu;
         ++i)
      game.scene->Step();
    if (game.ok())
      game.scene->StepSeconds(1.1f); // the flight back to the building
    return game;
  }

  // Must stay declared before dataDir, whose initialiser reads its path: members are initialised
  // in order of declaration.
  testsupport::TempDir _temp{"stitchworks-hospital"};
  fs::path dataDir = _temp.path() / "data";
};
} // namespace

TEST_F(HospitalBuilderTest, TheShippedHospitalHasThreeFurnishedFloorsWithTheirOwnCamera)
{
  content::GameScene game = BuildAndStart();
  ASSERT_TRUE(game.ok());
  const HospitalManager& hospital = *game.hospitalManager;
  ASSERT_EQ(hospital.floors.size(), 3u);
  const size_t items[] = {10, 10, 7};
  for (size_t f = 0; f < 3; ++f)
  {
    SCOPED_TRACE(f);
    const Floor& floor = *hospital.floors[f];
    ASSERT_EQ(floor.upgradeData.floorItems.size(), items[f]);
    const engine::Object* itemsParent = floor.object().Find("Items");
    ASSERT_NE(itemsParent, nullptr);
    EXPECT_EQ(itemsParent->childCount(), items[f]);
    for (size_t i = 0; i < items[f]; ++i)
    {
      EXPECT_EQ(floor.upgradeData.floorItems[i].second, static_cast<int>(i)) << "\"9.11.10\" order";
      EXPECT_FALSE(floor.upgradeData.floorItems[i]
                       .first->GetComponentsInChildren<engine::MeshRenderer>(true)
                       .empty());
    }
    // A price belongs to the step from one item to the next, so ten items have nine prices, as the
    // list for floor 0 below shows.
    EXPECT_EQ(floor.upgradeData.priceList.size(), items[f] - 1);
    EXPECT_FALSE(floor.lockStateMaterialTableDatas.empty());
    EXPECT_TRUE(floor.wall);
    EXPECT_TRUE(floor.upgradeButton);
    EXPECT_EQ(floor.IsLocked(), f > 0);
  }
  EXPECT_EQ(hospital.floors[0]->upgradeData.priceList,
            (std::vector<int>{100, -1, 200, -1, 300, -1, 400, -1, 500}));
  const engine::Camera* camera = game.hospital.camera->HospitalCamera();
  ASSERT_NE(camera, nullptr);
  EXPECT_GT(camera->depth, game.gameCamera->Camera()->depth) << "drawn over the game camera";
  EXPECT_TRUE(game.hospital.camera->object().activeInHierarchy());
}

TEST_F(HospitalBuilderTest, AnUpgradePressedOnScreenAndTheStripSurviveARestart)
{
  {
    // The inner scope destroys the first scene before the second is built, so the second can't
    // lean on objects still in memory.
    content::GameScene game = BuildAndStart();
    ASSERT_TRUE(game.ok());
    auto& touches = game.scene->System<engine::Input>().UseSource<engine::ScriptedTouchSource>();
    // The disclaimer of a first start lies over everything until it is closed.
    touches.Tap(game.ui.disclaimerCloseButton->GetComponent<engine::ui::RectTransform>()
                    ->ScreenRect()
                    .center());
    game.scene->StepFrames(3);
    const engine::ui::Button& button = *game.hospital.upgradeButtons[0];
    ASSERT_TRUE(button.IsInteractable());
    touches.Tap(button.GetComponent<engine::ui::RectTransform>()->ScreenRect().center());
    game.scene->StepFrames(3);
    GameData& data = *game.gameManager->gameData;
    ASSERT_EQ(data.hospitalFloorUpgrades[0], 1);
    // The first price of floor 0 is 100, so 400 left means 500 before the tap.
    EXPECT_EQ(data.Currency(), 400);
    game.scene->StepSeconds(0.8f);
    EXPECT_TRUE(game.hospitalManager->floors[0]->upgradeData.floorItems[1].first->activeSelf());
    // Moves the unit stage from index 0 to 1. It has to come before SaveGame, or the restarted
    // scene would not find it.
    game.ui.unitStageWidget->NextStage();
    game.gameManager->SaveGame();
  }
  content::GameScene again = BuildAndStart();
  ASSERT_TRUE(again.ok());
  const GameData& data = *again.gameManager->gameData;
  EXPECT_EQ(data.hospitalFloorUpgrades[0], 1);
  EXPECT_EQ(data.currentUnitStageIndex, 1);
  EXPECT_EQ(data.Currency(), 400);
  EXPECT_TRUE(again.hospitalManager->floors[0]->upgradeData.floorItems[1].first->activeSelf());
  // One upgrade was bought, so item 1 is shown and item 2 must still be hidden.
  EXPECT_FALSE(again.hospitalManager->floors[0]->upgradeData.floorItems[2].first->activeSelf());
  EXPECT_TRUE(again.ui.unitStageWidget->Cell(0)->IsCompleted());
}

TEST_F(HospitalBuilderTest, AFingerDraggedDownTheScreenScrollsTheBuildingAndFlingsIt)
{
  content::GameScene game = BuildAndStart();
  ASSERT_TRUE(game.ok());
  auto& touches = game.scene->System<engine::Input>().UseSource<engine::ScriptedTouchSource>();
  touches.Tap(game.ui.disclaimerCloseButton->GetComponent<engine::ui::RectTransform>()
                  ->ScreenRect()
                  .center());
  game.scene->StepFrames(3);
  const engine::Transform& building = game.hospitalManager->transform();
  const float rest = building.position().y;
  // The finger goes from y 700 to 500 in six frames. Seven are stepped, so the drag is over when
  // the position is read, and further movement comes from the fling.
  touches.Drag({360.0f, 700.0f}, {360.0f, 500.0f}, 6);
  game.scene->StepFrames(7);
  const float released = building.position().y;
  EXPECT_LT(released, rest - 1.0f) << "the building follows the finger down";
  game.scene->StepFrames(5);
  EXPECT_LT(building.position().y, released) << "the fling carries it on";
  game.scene->StepSeconds(4.0f);
  EXPECT_GE(building.position().y, game.hospital.scroll->minY - 0.01f) << "and springs back";
}
