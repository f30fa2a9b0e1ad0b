#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/GameState.h"
#include "game/hospital/FloorData.h"

#include <optional>
#include <string>
#include <vector>

// Sewing variant chosen by the remote values.
enum class SewWoundType : int32_t
{
  AutoSewWithSpline = 0,
  StapleTypeStitch = 1,
};

// Glass-picking variant chosen by the remote values.
enum class ObjectPickType : int32_t
{
  WithHand = 0,
  WithTool = 1,
};

// The one record every part of the game reads: tuning values (designer-set, then overwritten by
// the remote values in GameManager::SetRemoteValues), progress (overwritten by the save at start)
// and the coin balance. A configuration asset: owned by the scene's AssetStore (or a test),
// referred to through Ref<GameData>.
class GameData : public engine::Trackable
{
public:
  // Remote-driven tuning.
  int gainedCoinAtLevel = 0;
  int rewardedCoinMultiplier = 0;
  bool isFreeGift = false;
  int requiredLevelCountForGift = 0;
  int giftCoinMinAmount = 0;
  int giftCoinMaxAmount = 0;
  bool isPlayBloodParticleAtLanceCut = false;
  int sewWoundType = 0;   // a SewWoundType
  int objectPickType = 0; // an ObjectPickType
  // Designer-set: one icon name per hospital floor.
  std::vector<std::string> unitStageIcons;
  // One slot per part of "LevelCountAtFloor"; a slot stays empty when its part was unusable or
  // lay beyond the hospital's floors.
  std::vector<std::optional<FloorData>> floorData;
  std::vector<std::vector<int>> hospitalFloorUpgradePriceList;
  std::vector<std::vector<int>> hospitalFloorItemsUnlockLevelList;

  int ObjectPickingPullResistance() const { return _objectPickingPullResistance; }
  void SetObjectPickingPullResistance(int value) { _objectPickingPullResistance = value; }

  // Saved progress.
  int currentLevelId = 0;
  int playedLevelCount = 0;
  int lastPlayedLevelIndex = 0;
  int currentFloorDataIndex = 0;
  int currentUnitStageIndex = 0;
  int playedStageCount = 0;
  int fakeUnitStageIndex = 0;
  int currentLevelIndex = 0;
  bool isFirstSetRemoteValues = false;
  std::vector<int> hospitalFloorUpgrades;

  bool upgradeWithRewardedWhenNotEnoughCurrency = true;
  InterstitialPosition interstitialPosition = InterstitialPosition::EndOfLevels;
  std::vector<int> playedLevelIds;

  // The sum of every InterstitialPosition value.
  static constexpr int GetMaxInterstitialPositionValue = 3;

  // (old, new): the balance the coin display counts from, and the new balance.
  engine::Event<int, int> OnCurrencyChanged;

  int Currency() const { return _currency; }
  int OldCurrency() const { return _oldCurrency; }
  // Sets the balance and raises OnCurrencyChanged. A gain counts up from the previous balance;
  // with `isSetOldCurrencyToo`, or when the balance drops below the last counted-from value, the
  // display jumps to the new balance at once.
  void SetCurrency(int currency, bool isSetOldCurrencyToo);
  // Appends `id` unless it is already there.
  void AddPlayedLevelId(int id);

private:
  int _objectPickingPullResistance = 0;
  int _oldCurrency = 0;
  int _currency = 0;
};
