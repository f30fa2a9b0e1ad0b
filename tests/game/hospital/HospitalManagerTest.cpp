/*
 * Follows the hospital manager between its building view, the patient and a newly unlocked item.
 * Each focus starts a camera flight and switches scrolling off, and an event is raised when the
 * camera arrives. The tests step the scene to just before and just after the expected moment,
 * which pins the durations: 1 s to the patient and back to the building, 0.7 s to an item.
 * Upgrades are started by a button press and checked through coins, saved level, save count and
 * log.
 */
#include "HospitalFixture.h"
#include "engine/core/Log.h"
#include "game/core/DebugShapes.h"

using namespace hospital_test;

namespace
{
class HospitalManagerTest : public HospitalFixture
{
protected:
  // Counts of the three events.
  void Listen()
  {
    // Called after Start in these tests, so events from the set-up are not counted.
    connections += hospital->OnPatientReady.Subscribe([this] { ++patientReady; });
    connections += hospital->OnHospitalMenuReady.Subscribe([this] { ++menuReady; });
    connections += hospital->OnFocusedToUnlockedItem.Subscribe([this] { ++itemFocused; });
  }

  // Belongs to the derived class and is therefore destroyed before the fixture's scene, while the
  // hospital still exists.
  engine::Connections connections;
  int patientReady = 0;
  int menuReady = 0;
  int itemFocused = 0;
};

// Compares by distance, because a flight ends at a computed position that may differ in the last
// digits.
bool Near(const engine::Vec3& a, const engine::Vec3& b, float tolerance = 1e-3f)
{
  return glm::length(a - b) < tolerance;
}
} // namespace

TEST_F(HospitalManagerTest, PlayFliesToThePatientInOneSecondAndThenTellsThePatientIsReady)
{
  Start();
  Listen();
  hospital->FocusToPatient();
  EXPECT_EQ(hospital->CurrentMenuState, MenuState::FocusToPatient);
  EXPECT_FALSE(scroll->IsScrollingEnabled());
  const engine::Vec3 patient = floors[0]->GetCurrentPatientPosition();
  // Bed 0 lies left of the building's middle: seen from its left.
  const engine::Vec3 target = patient + engine::Vec3(-1.0f, 1.25f, -2.5f);
  scene->StepSeconds(0.5f);
  EXPECT_FALSE(Near(CameraPosition(), kBuildingView));
  EXPECT_FALSE(Near(CameraPosition(), target)) << "mid-flight the camera is between the two";
  EXPECT_EQ(patientReady, 0);
  // 0.5 + 0.52 = 1.02 s, just past the flight of 1 s.
  scene->StepSeconds(0.52f);
  EXPECT_EQ(patientReady, 1);
  EXPECT_TRUE(Near(CameraPosition(), target));
  // The camera's own forward is +z. It must point at a spot 0.75 above the patient's position, not
  // at the position itself.
  const engine::Vec3 forward = cameraController->transform().rotation() * engine::Vec3(0, 0, 1);
  EXPECT_TRUE(
      Near(forward, engine::math::Normalized(patient + engine::Vec3(0, 0.75f, 0) - target)));
}

TEST_F(HospitalManagerTest, APatientRightOfTheBuildingsMiddleIsSeenFromItsRight)
{
  Start();
  hospital->FocusToPatient();
  scene->StepSeconds(1.05f);
  // Bed 0 is at x = -1.5, so the camera stands one unit further out at -2.5. For bed 1 at 1.5 it
  // is 2.5.
  EXPECT_NEAR(CameraPosition().x, floors[0]->GetCurrentPatientPosition().x - 1.0f, 1e-3f);
  hospital->FocusBackToOriginalPosition();
  scene->StepSeconds(1.05f);
  // Asking for a new character moves the floor's current patient on by one bed, which is what the
  // next focus uses.
  floors[0]->GetNewCharacterController(); // bed 1, right of the middle
  hospital->FocusToPatient();
  scene->StepSeconds(1.05f);
  EXPECT_NEAR(CameraPosition().x, floors[0]->GetCurrentPatientPosition().x + 1.0f, 1e-3f);
}

TEST_F(HospitalManagerTest, TheMenuStateFliesBackToTheBuildingAndShowsTheMenuOnArrival)
{
  Start();
  Listen();
  hospital->FocusToPatient();
  scene->StepSeconds(1.05f);
  // The arguments are the previous state and then the new one.
  hospital->OnGameStateChanged(GameState::Menu, GameState::Gameplay);
  EXPECT_FALSE(cameraController->object().activeSelf()) << "the hospital camera rests in gameplay";
  // The finish already switches the camera on again, so it is active by the time the menu state
  // starts its flight.
  hospital->OnGameStateChanged(GameState::Gameplay, GameState::Finish);
  EXPECT_TRUE(cameraController->object().activeSelf());
  hospital->OnGameStateChanged(GameState::Finish, GameState::Menu);
  EXPECT_EQ(hospital->CurrentMenuState, MenuState::Default);
  EXPECT_TRUE(scroll->IsScrollingEnabled());
  // 0.9 s is short of the 1 s flight, and 1.05 s is past it.
  scene->StepSeconds(0.9f);
  EXPECT_EQ(menuReady, 0);
  scene->StepSeconds(0.15f);
  EXPECT_EQ(menuReady, 1);
  EXPECT_TRUE(Near(CameraPosition(), kBuildingView));
  EXPECT_TRUE(Near(cameraController->transform().rotation() * engine::Vec3(0, 0, 1), {0, 0, 1}));
}

TEST_F(HospitalManagerTest, ACoinUpgradePaysSavesLogsAndRevealsItsItemWhenTheCameraArrives)
{
  Start();
  Listen();
  engine::LogCapture log;
  EXPECT_FALSE(Item(0, 1).activeSelf());
  Press(0);
  // 500 coins less the first price of 100.
  EXPECT_EQ(data->Currency(), 400);
  EXPECT_EQ(data->hospitalFloorUpgrades[0], 1);
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(log.Contains("HospitalManager: floor 1 upgraded to level 1 for 100 coins"));
  EXPECT_EQ(hospital->CurrentMenuState, MenuState::FocusToUnlockedItem);
  EXPECT_FALSE(scroll->IsScrollingEnabled());

  // 0.65 s and then 0.72 s enclose the flight of 0.7 s to the item.
  scene->StepSeconds(0.65f);
  EXPECT_FALSE(Item(0, 1).activeSelf()) << "revealed on arrival, not before";
  scene->StepSeconds(0.07f);
  EXPECT_EQ(itemFocused, 1);
  EXPECT_TRUE(Item(0, 1).activeSelf());
  EXPECT_TRUE(Item(0, 2).activeSelf()) << "items of the same level appear together";
  EXPECT_TRUE(Item(0, 1).GetComponentInChildren<engine::ParticleSystem>()->IsPlaying());
  // Aimed at the first of the two (the earlier in the table): the camera looks at its middle.
  const engine::Vec3 centre = HospitalManager::ItemBounds(Item(0, 1)).center;
  const engine::Vec3 forward = cameraController->transform().rotation() * engine::Vec3(0, 0, 1);
  EXPECT_TRUE(Near(forward, engine::math::Normalized(centre - CameraPosition())));

  // 0.72 + 2.2 = 2.92 s since the press, still inside the focus; the next 0.1 s makes it 3.02 s.
  // The 3 s run from the press and include the flight.
  scene->StepSeconds(2.2f);
  EXPECT_EQ(hospital->CurrentMenuState, MenuState::FocusToUnlockedItem);
  scene->StepSeconds(0.1f);
  EXPECT_EQ(hospital->CurrentMenuState, MenuState::Default) << "back 3 s after the focus began";
  scene->StepSeconds(1.05f);
  EXPECT_EQ(menuReady, 1);
  EXPECT_TRUE(Near(CameraPosition(), kBuildingView));
}

TEST_F(HospitalManagerTest, AnUpgradeThatUnlocksNothingIsPaidLoggedAndSavedButFliesNowhere)
{
  data->hospitalFloorUpgrades[0] = 2; // 2 -> 3 costs 200, and no item is left at level 3
  // Item 4 normally appears at level 3. Moved to level 9, it leaves the upgrade to level 3 with
  // nothing to show.
  floors[0]->upgradeData.floorItems[3].second = 9;
  Start();
  Listen();
  engine::LogCapture log;
  Press(0);
  EXPECT_EQ(data->Currency(), 300);
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(log.Contains("HospitalManager: floor 1 upgraded to level 3 for 200 coins"));
  // Without an item there is no focus at all, so the menu state stays at its default and the item
  // event is not raised.
  EXPECT_EQ(hospital->CurrentMenuState, MenuState::Default);
  scene->StepSeconds(1.0f);
  EXPECT_EQ(itemFocused, 0);
  EXPECT_TRUE(Near(CameraPosition(), kBuildingView));
}

TEST_F(HospitalManagerTest, ASecondUpgradeDuringAFocusKeepsTheBuildingViewAsTheReturnPosition)
{
  // Covers both upgrades, 100 on the first floor and 200 on the second.
  data->SetCurrency(1000, true);
  data->hospitalFloorUpgrades[1] = 2; // floor 2: 2 -> 3 unlocks item 4
  Start();
  Press(0);
  // The second press comes in mid-flight. If the return position were taken again there, the
  // camera would later go back to a point in the air.
  scene->StepSeconds(0.4f);
  Press(1);
  EXPECT_TRUE(Near(hospital->LastCameraPosition(), kBuildingView));
  // 0.4 + 2.65 = 3.05 s after the first press but only 2.65 s after the second, so it is the first
  // timer that ends the focus.
  scene->StepSeconds(2.65f);
  EXPECT_EQ(hospital->CurrentMenuState, MenuState::Default)
      << "the first focus's timer ends the focus 3 s after it began";
  scene->StepSeconds(1.05f);
  EXPECT_TRUE(Near(CameraPosition(), kBuildingView));
}

TEST_F(HospitalManagerTest, UpgradePressesAreIgnoredWhileTheCameraFliesToThePatient)
{
  Start();
  hospital->FocusToPatient();
  // The press reaches the handler, which must refuse it before paying: neither the coins nor the
  // level change, and the flight goes on.
  Press(0);
  EXPECT_EQ(data->Currency(), 500);
  EXPECT_EQ(data->hospitalFloorUpgrades[0], 0);
  EXPECT_EQ(hospital->CurrentMenuState, MenuState::FocusToPatient);
}

TEST_F(HospitalManagerTest, AHiddenItemIsMeasuredByItsOwnMeshesAndOneWithoutMeshesByItsPosition)
{
  // Hidden, the item still has its box: the camera must not fly to the origin.
  Item(0, 1).SetActive(false);
  const Brisk::Bounds hidden = HospitalManager::ItemBounds(Item(0, 1));
  // The box's centre is 0.5 above the item's position, half its height.
  EXPECT_TRUE(Near(hidden.center, Item(0, 1).transform().position() + engine::Vec3(0, 0.5f, 0)));
  EXPECT_GT(glm::length(hidden.size), 0.5f);
  engine::Object& bare = scene->CreateObject("Bare");
  bare.transform().SetPosition({2.0f, 1.0f, 5.0f});
  // With no mesh to measure, the bounds shrink to a point at the object's own position.
  const Brisk::Bounds empty = HospitalManager::ItemBounds(bare);
  EXPECT_TRUE(Near(empty.center, {2.0f, 1.0f, 5.0f}));
  EXPECT_EQ(empty.size, engine::Vec3(0.0f));
}

TEST_F(HospitalManagerTest, AnItemInTheMiddleOfItsWallIsSeenAlongTheRestForward)
{
  Start();
  engine::Object& item = Item(0, 1);
  // The item's middle exactly at the wall's middle height and x, at the building's z.
  item.transform().SetPosition({0.0f, 1.0f, 0.0f});
  floors[0]->wall->transform().SetLocalPosition({0.0f, 1.5f, 3.0f});
  // The item's box centre is at y = 1.0 + 0.5 = 1.5, the height of the wall's centre, and both
  // have x = 0. That leaves no offset to take a viewing side from, and normalising a zero vector
  // would give values that are not finite, hence the check below.
  hospital->FocusToUnlockedItem(*floors[0], item);
  scene->StepSeconds(0.75f);
  const engine::Vec3 p = CameraPosition();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_LT(p.z, 0.0f) << "in front of the item, along -z";
}

TEST_F(HospitalManagerTest, FloorsBeyondTheRemoteTablesKeepTheirPricesAndUnlockLevels)
{
  // One row for two floors, and two unlock levels for four items: both tables are shorter than the
  // hospital on purpose.
  data->hospitalFloorUpgradePriceList = {{10, 20}};
  data->hospitalFloorItemsUnlockLevelList = {{0, 2}};
  Start();
  EXPECT_EQ(floors[0]->upgradeData.priceList, (std::vector<int>{10, 20}));
  // The second item moves from level 1 to 2 by the table; the third has no entry and stays at 1.
  EXPECT_EQ(floors[0]->upgradeData.floorItems[1].second, 2);
  EXPECT_EQ(floors[0]->upgradeData.floorItems[2].second, 1) << "items beyond the list keep theirs";
  EXPECT_EQ(floors[1]->upgradeData.priceList, (std::vector<int>{100, -1, 200, 300}));
}

TEST_F(HospitalManagerTest, TheFirstMenuStateFliesToWhereTheCameraAlreadyIs)
{
  Start();
  Listen();
  hospital->OnGameStateChanged(GameState::Loading, GameState::Menu);
  // The flight has no distance to cover but is still given its 1 s, and the menu event still comes
  // once at its end.
  scene->StepSeconds(1.05f);
  EXPECT_EQ(menuReady, 1);
  EXPECT_TRUE(Near(CameraPosition(), kBuildingView));
}

TEST_F(HospitalManagerTest, ButtonsFollowTheBalanceAndTheVideoAvailability)
{
  data->hospitalFloorUpgrades[0] = 2; // price 200
  Start();
  // 50 short of the price, so the button is off until a video becomes available.
  data->SetCurrency(150, true);
  EXPECT_EQ(Label(0).text, "200");
  EXPECT_FALSE(Button(0).interactable);
  AdManager::_rewardedAvailable = true;
  AdManager::OnRewardedReady.Invoke();
  EXPECT_TRUE(Button(0).interactable) << "the video is offered instead";
  // An upgrade paid by video has no price to show.
  EXPECT_EQ(Label(0).text, "");
  // Static, so it is set back by hand; otherwise the video would still be on offer in the next
  // test.
  AdManager::_rewardedAvailable = false;
}

TEST_F(HospitalManagerTest, AnItemFocusLeavesItsBoxAndTheCameraLineAmongTheAidsForTenSeconds)
{
  Start();
  Press(0);
  // Read right after the press, as the aids are drawn when the focus starts and not on arrival.
  const std::vector<DebugShapes::Segment> aids = scene->System<DebugShapes>().Live();
  ASSERT_EQ(aids.size(), 13u) << "the box's twelve edges and the line";
  const Brisk::Bounds b = HospitalManager::ItemBounds(Item(0, 1));
  // The order counts: the edges of the box come first, starting at its lowest corner, and the line
  // from its centre comes last.
  EXPECT_EQ(aids[0].from, b.min());
  EXPECT_EQ(aids.back().from, b.center);
  EXPECT_EQ(aids.back().color, (engine::Color{0.0f, 1.0f, 1.0f, 1.0f}));
  // 9.9 s and then 10.1 s enclose the lifetime of 10 s.
  scene->StepSeconds(9.9f);
  EXPECT_FALSE(scene->System<DebugShapes>().Live().empty());
  scene->StepSeconds(0.2f);
  EXPECT_TRUE(scene->System<DebugShapes>().Live().empty());
}
