/*
 * Checks how a floor turns its saved upgrade level, the coin balance and the rewarded video into a
 * price, a button state and visible items. A test first writes the saved levels and the balance,
 * then calls Start, which hands the data to the floors, and then presses the button or calls
 * UpgradeFloor(true) the way a finished video would. The lock of a floor and the order of its
 * patients are checked as well.
 */
#include "HospitalFixture.h"
#include "engine/core/Log.h"

using namespace hospital_test;

namespace
{
class FloorTest : public HospitalFixture
{
protected:
  // The flag is static and outlives the scene, so it is cleared here, or the next test would start
  // with a video on offer.
  void TearDown() override { AdManager::_rewardedAvailable = false; }
};
} // namespace

// The saved list may be shorter than the floors (an edited or damaged save) or hold negatives.
TEST_F(FloorTest, TheSavedLevelReadsZeroWhereTheSaveHasNoneAndTheLastLevelPastThePrices)
{
  struct Case
  {
    std::vector<int> saved;
    int index;
    int level;
    bool max;
    int price;
  };
  // The level is the index into the prices {100, -1, 200, 300}. Level 1 gives the video price -1,
  // and from level 4 on, the length of the list, the floor is at its maximum with price 0. A
  // missing or negative entry reads as 0, while 99 is passed on as it is.
  const Case cases[] = {
      {{}, 0, 0, false, 100}, {{2}, 3, 0, false, 100}, {{-4}, 0, 0, false, 100},
      {{1}, 0, 1, false, -1}, {{4}, 0, 4, true, 0},    {{99}, 0, 99, true, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(::testing::PrintToString(c.saved) + " floor " + std::to_string(c.index));
    data->hospitalFloorUpgrades = c.saved;
    // A copy, so the floor itself stays untouched. Start is not called here, so the data and the
    // index are filled in by hand.
    Floor::UpgradeData upgrade = floors[0]->upgradeData;
    upgrade.gameData = data;
    upgrade.saveDataIndex = c.index;
    EXPECT_EQ(upgrade.CurrentLevel(), c.level);
    EXPECT_EQ(upgrade.MaxLevel(), c.max);
    EXPECT_EQ(upgrade.CurrentPrice(), c.price);
    EXPECT_EQ(data->hospitalFloorUpgrades, c.saved) << "reading leaves the store as it is";
  }
}

TEST_F(FloorTest, AnUpgradeOfAFloorTheSaveDoesNotReachGrowsTheSavedList)
{
  data->hospitalFloorUpgrades = {};
  Start();
  Press(1);
  // The entry of the first floor, which was missing too, is filled with 0 so that the second one
  // lands at index 1.
  EXPECT_EQ(data->hospitalFloorUpgrades, (std::vector<int>{0, 1}));
}

TEST_F(FloorTest, AFloorAtItsLastLevelShowsMaxAndIsNeitherPressableNorAnimated)
{
  // Level 4 equals the number of prices, so there is nothing left to buy.
  data->hospitalFloorUpgrades[0] = 4;
  Start();
  EXPECT_EQ(Label(0).text, "MAX");
  EXPECT_EQ(Label(0).color, (engine::Color{1, 1, 1, 0.6f}));
  EXPECT_FALSE(Button(0).interactable);
  EXPECT_FALSE(floors[0]->IsButtonAnimating());
}

TEST_F(FloorTest, ACoinUpgradeShowsItsPriceAndAnimatesWhileAffordable)
{
  Start();
  EXPECT_EQ(Label(0).text, "100");
  EXPECT_TRUE(Button(0).interactable);
  EXPECT_TRUE(floors[0]->IsButtonAnimating());
  // 50 is below the price of 100. Changing the balance is enough to refresh the button; nothing
  // else is called.
  data->SetCurrency(50, true);
  EXPECT_FALSE(Button(0).interactable);
  EXPECT_EQ(Label(0).color, (engine::Color{1, 1, 1, 0.6f}));
  EXPECT_FALSE(floors[0]->IsButtonAnimating());
  EXPECT_EQ(Button(0).GetComponent<engine::ui::Image>()->sprite.name, "Coin");
  EXPECT_EQ(Button(0).spriteState.disabledSprite.name, "CoinOff");
}

TEST_F(FloorTest, WithoutEnoughCoinsAReadyVideoPaysTheUpgradeAndTheBalanceStays)
{
  data->hospitalFloorUpgrades[0] = 2; // price 200
  data->SetCurrency(150, true);
  Start();
  // The flag is raised before the event, so that whoever answers the event already finds a video
  // available.
  AdManager::_rewardedAvailable = true;
  AdManager::OnRewardedReady.Invoke();
  EXPECT_TRUE(floors[0]->upgradeData.UpgradeWithRewarded());
  EXPECT_EQ(Button(0).GetComponent<engine::ui::Image>()->sprite.name, "Video");
  // Child 0 is the coin image, because the fixture creates it before the label.
  EXPECT_FALSE(Button(0).object().child(0).activeSelf()) << "the coin image is hidden";
  // The ad manager's video pays: the reward runs the upgrade.
  floors[0]->UpgradeFloor(true);
  EXPECT_EQ(data->hospitalFloorUpgrades[0], 3);
  EXPECT_EQ(data->Currency(), 150);
}

// The video the button offered is gone (shown elsewhere, no new one yet) when the button is
// pressed: the coins do not reach, so nothing is bought.
TEST_F(FloorTest, APressOnAVideoButtonWhoseVideoWentBuysNothingWithTooFewCoins)
{
  data->hospitalFloorUpgrades[0] = 2; // price 200
  data->SetCurrency(150, true);
  Start();
  AdManager::_rewardedAvailable = true;
  AdManager::OnRewardedReady.Invoke();
  ASSERT_TRUE(Button(0).interactable);
  // The flag drops without an event, so the button still looks pressable from its last refresh.
  // The press has to check for the video itself.
  AdManager::_rewardedAvailable = false;
  Press(0);
  EXPECT_EQ(data->hospitalFloorUpgrades[0], 2);
  EXPECT_EQ(data->Currency(), 150);
  EXPECT_FALSE(Button(0).interactable) << "the button shows the price it cannot pay";
  EXPECT_EQ(Label(0).text, "200");
}

TEST_F(FloorTest, ANegativePriceIsAlwaysAVideoAndItsEventReportsNoCoins)
{
  data->hospitalFloorUpgrades[0] = 1; // price -1
  // Far more coins than any price in the list, to show that the balance does not matter for this
  // upgrade.
  data->SetCurrency(100000, true);
  Start();
  EXPECT_TRUE(floors[0]->upgradeData.UpgradeWithRewarded());
  EXPECT_FALSE(Button(0).interactable) << "no video is loaded";
  EXPECT_TRUE(floors[0]->IsButtonAnimating()) << "video upgrades animate all the same";
  engine::LogCapture log;
  Press(0);
  EXPECT_EQ(data->hospitalFloorUpgrades[0], 1) << "the press asks for a video, none plays";
  // Stands in for the reward of a finished video. The log counts floors from 1 and reports 0 coins
  // instead of the -1 in the price list.
  floors[0]->UpgradeFloor(true);
  EXPECT_TRUE(log.Contains("HospitalManager: floor 1 upgraded to level 2 for 0 coins"));
  EXPECT_EQ(data->Currency(), 100000);
}

TEST_F(FloorTest, ALockedFloorIsGreyShowsItsLockAndHidesItsPatientsButItsItemsFollowItsLevel)
{
  // Floors above this index are locked, so floor index 1 is. Its saved level of 1 still shows item
  // index 1 (unlock level 1) and hides item index 3 (unlock level 3).
  data->currentFloorDataIndex = 0;
  data->hospitalFloorUpgrades[1] = 1;
  Start();
  Floor& locked = *floors[1];
  EXPECT_TRUE(locked.IsLocked());
  EXPECT_EQ(locked.wall->GetComponent<engine::MeshRenderer>()->sharedMaterial(), greyWallMaterial);
  EXPECT_TRUE(lockedCanvas[1]->activeSelf());
  EXPECT_FALSE(locked.patientPositions[0]->object().activeSelf());
  EXPECT_TRUE(Item(1, 1).activeSelf());
  EXPECT_FALSE(Item(1, 3).activeSelf());
  EXPECT_FALSE(floors[0]->IsLocked());
  EXPECT_EQ(floors[0]->wall->GetComponent<engine::MeshRenderer>()->sharedMaterial(), wallMaterial);

  data->currentFloorDataIndex = 1;
  // Returning to the building view brings walls, lock canvas and patients in line with the new
  // floor index.
  hospital->FocusBackToOriginalPosition();
  EXPECT_FALSE(locked.IsLocked());
  EXPECT_EQ(locked.wall->GetComponent<engine::MeshRenderer>()->sharedMaterial(), wallMaterial);
  EXPECT_FALSE(lockedCanvas[1]->activeSelf());
  EXPECT_TRUE(locked.patientPositions[0]->object().activeSelf());
}

TEST_F(FloorTest, ThePatientIndexWrapsOverTheBeds)
{
  Floor& floor = *floors[0];
  // A third entry that points at the first bed's patient again, which lengthens the list without
  // another character.
  floor.patientPositions.emplace_back(floor.patientPositions[0].Get());
  std::vector<CharacterController*> order;
  // The index moves on before it is read: from 0 the calls give 1, 2, then back to 0, then 1.
  for (int i = 0; i < 4; ++i)
    order.push_back(floor.GetNewCharacterController());
  const auto& beds = floor.patientPositions;
  EXPECT_EQ(order, (std::vector<CharacterController*>{beds[1].Get(), beds[2].Get(), beds[0].Get(),
                                                      beds[1].Get()}));
}
