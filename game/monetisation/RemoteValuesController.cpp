/*
 * Defines the shared tunable values and restores them around a scene's life. The static
 * definitions give the values before any component exists; Awake resets them, marks them
 * initialized and registers the same reset for scene teardown. Code that changes a field therefore
 * affects the whole game until the next reset.
 */
#include "game/monetisation/RemoteValuesController.h"

#include "engine/core/Scene.h"

namespace
{
// Two comma-separated groups of eight numbers; the dots separate whole numbers and are not decimal
// points.
const char* const kPriceList =
    "300.500.800.2000.5000.10000.15000.25000 , 300.500.800.2000.5000.10000.15000.25000";
// Each entry is a pair joined by a dot, so "2.100" is 2 and 100. Underscores separate entries and
// commas separate groups, here of 10, 10 and 7 entries.
const char* const kPriceAndOrderList =
    "1.0 _ 2.100 _ 3.-1 _ 4.200 _ 5.-1 _ 6.300 _ 7.-1 _ 8.400 _ 9.-1 _ 10.500  ,  "
    "1.0 _ 2.150 _ 3.-1 _ 4.250 _ 5.-1 _ 6.350 _ 7.-1 _ 8.450 _ 9.-1 _ 10.550  ,  "
    "1.0 _ 2.200 _ 3.-1 _ 4.300 _ 5.-1 _ 6.400 _ 7.-1";
// The two literals join into one string, so the dot ending the first keeps 9 and 10 apart.
const char* const kLevelList = "55.57.60.56.61.62.64.63.59.65.58.55.57.60.56.61.1.3.4.5.6.7.8.9."
                               "10.11.12.13.14.15.16.17.18.19.20";
} // namespace

int RemoteValuesController::GainedCoinAtLevel = kBuiltInGainedCoinAtLevel;
int RemoteValuesController::RewardedCoinMultiplier = kBuiltInRewardedCoinMultiplier;
std::string RemoteValuesController::HospitalFloorUpgradePriceList = kPriceList;
std::string RemoteValuesController::HospitalFloorUpgradePriceAndOrderList = kPriceAndOrderList;
// Values written as plain literals here are repeated in ResetToBuiltInValues; change both places
// together, or the value will switch at the first reset.
int RemoteValuesController::InterstitialPosition = 2;
bool RemoteValuesController::UpgradeWithRewardedWhenNotEnoughCurrency = true;
bool RemoteValuesController::IsFreeGift = false;
int RemoteValuesController::RequiredLevelCountForGift = 8;
int RemoteValuesController::GiftCoinMinAmount = kBuiltInGiftCoinMinAmount;
int RemoteValuesController::GiftCoinMaxAmount = kBuiltInGiftCoinMaxAmount;
bool RemoteValuesController::IsShowDisclaimerPopup = true;
std::string RemoteValuesController::LevelCountAtFloor = "9.11.10";
std::string RemoteValuesController::LevelList = kLevelList;
bool RemoteValuesController::IsPlayBloodParticleAtLanceCut = false;
int RemoteValuesController::SewWoundType = 0;
int RemoteValuesController::ObjectPickType = 0;
bool RemoteValuesController::DontUseRemoteValues = true;
int RemoteValuesController::ObjectPickingPullResistance = 10;
std::string RemoteValuesController::WoundMaterialColor = "811F1F";
std::string RemoteValuesController::CleanBoneMaterialColor = "ABABA5";
std::string RemoteValuesController::DirtyBoneMaterialColor = "FFFFFF";
bool RemoteValuesController::isRemoteValuesInitialized = false;

void RemoteValuesController::ResetToBuiltInValues()
{
  GainedCoinAtLevel = kBuiltInGainedCoinAtLevel;
  RewardedCoinMultiplier = kBuiltInRewardedCoinMultiplier;
  HospitalFloorUpgradePriceList = kPriceList;
  HospitalFloorUpgradePriceAndOrderList = kPriceAndOrderList;
  InterstitialPosition = 2;
  UpgradeWithRewardedWhenNotEnoughCurrency = true;
  IsFreeGift = false;
  RequiredLevelCountForGift = 8;
  GiftCoinMinAmount = kBuiltInGiftCoinMinAmount;
  GiftCoinMaxAmount = kBuiltInGiftCoinMaxAmount;
  IsShowDisclaimerPopup = true;
  LevelCountAtFloor = "9.11.10";
  LevelList = kLevelList;
  IsPlayBloodParticleAtLanceCut = false;
  SewWoundType = 0;
  ObjectPickType = 0;
  DontUseRemoteValues = true;
  ObjectPickingPullResistance = 10;
  WoundMaterialColor = "811F1F";
  CleanBoneMaterialColor = "ABABA5";
  DirtyBoneMaterialColor = "FFFFFF";
  isRemoteValuesInitialized = false;
}

void RemoteValuesController::Awake()
{
  ResetToBuiltInValues();
  // Must follow the reset, which clears this flag.
  isRemoteValuesInitialized = true;
  // The lambda captures nothing, as it touches only static fields, so it does not depend on this
  // component still being alive.
  scene().OnTeardown([] { ResetToBuiltInValues(); });
}
