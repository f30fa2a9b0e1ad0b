#pragma once

#include "engine/core/Component.h"

#include <string>

// The game's remotely tunable values, as static fields shared by the whole game; GameManager
// applies them once loading has finished. Until the game reads the values the platform's
// remote configuration fetches, the fields hold exactly their built-in values: the component registers them at set-up and puts
// them back when its scene goes, so every scene starts from the built-in set.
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

protected:
  void Awake() override;
};
