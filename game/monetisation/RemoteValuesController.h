#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <string>

// The game's remotely tunable values, as static fields shared by the whole game; GameManager
// applies them once loading has finished. At set-up the component registers the built-in values
// as the platform's remote-configuration defaults, takes what the platform already holds (the
// values activated in an earlier run, or the defaults) and starts a fetch. A fetch that ends
// before the game has applied the values is taken in this run; a later one is activated in the
// platform and takes effect at the next launch. Nothing is taken while "DontUseRemoteValues"
// reads 1. The fields go back to their built-in values when the scene goes.
class RemoteValuesController : public engine::Component
{
public:
  // Built-in coin values, kept when a remote one is unusable (see GameManager::SetRemoteValues).
  static constexpr int kBuiltInGainedCoinAtLevel = 200;
  static constexpr int kBuiltInRewardedCoinMultiplier = 5;
  static constexpr int kBuiltInGiftCoinMinAmount = 200;
  static constexpr int kBuiltInGiftCoinMaxAmount = 300;

  static int GainedCoinAtLevel;
  static int RewardedCoinMultiplier;
  static std::string HospitalFloorUpgradePriceList;
  static std::string HospitalFloorUpgradePriceAndOrderList;
  static int InterstitialPosition;
  static bool UpgradeWithRewardedWhenNotEnoughCurrency;
  static bool IsFreeGift;
  static int RequiredLevelCountForGift;
  static int GiftCoinMinAmount;
  static int GiftCoinMaxAmount;
  static bool IsShowDisclaimerPopup;
  static std::string LevelCountAtFloor;
  static std::string LevelList;
  static bool IsPlayBloodParticleAtLanceCut;
  static int SewWoundType;
  static int ObjectPickType;
  static bool DontUseRemoteValues;
  static int ObjectPickingPullResistance;
  static std::string WoundMaterialColor;
  static std::string CleanBoneMaterialColor;
  static std::string DirtyBoneMaterialColor;

  static bool isRemoteValuesInitialized;

  // Puts every field back to its built-in value.
  static void ResetToBuiltInValues();

  // Called by the game manager once it has applied the values after loading: from then on a
  // fetch result waits for the next launch.
  static void MarkValuesApplied() { _valuesApplied = true; }

  // Reads the platform's current values into the fields (unless the master switch says no). A
  // number whose text is not a whole 32-bit number keeps the field's value, logged with key and
  // text; a boolean is true exactly when its number reads 1 ("true" and "false" read 1 and 0).
  void SetValues();

protected:
  void Awake() override;
  void OnDestroy() override;

private:
  void FetchComplete(bool success);
  void Refresh();

  static bool _valuesApplied;
  engine::Connections _connections;
};
