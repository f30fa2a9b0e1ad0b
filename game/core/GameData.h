#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/GameState.h"
#include "game/core/SaveData.h"
#include "game/core/FloorData.h"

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
  friend class SaveManager;
  // The saved progress, all zero until a save is loaded. First, so that it is built before the
  // progress fields below refer into it.
  static SaveData Unloaded()
  {
    SaveData progress;
    progress.currentLevelId = 0;
    progress.currency = 0;
    return progress;
  }
  SaveData _progress = Unloaded();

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

  GameData() = default;
  // The progress fields below refer into the record: a copy would refer into the original's.
  GameData(const GameData&) = delete;
  GameData& operator=(const GameData&) = delete;

  // Saved progress: the fields of the stored record (SaveData), which SaveManager loads and
  // stores whole. Zero until the save is loaded; the currency is Currency() / SetCurrency.
  int& currentLevelId = _progress.currentLevelId;
  int& playedLevelCount = _progress.playedLevelCount;
  int& lastPlayedLevelIndex = _progress.lastPlayedLevelIndex;
  int& currentFloorDataIndex = _progress.currentFloorDataIndex;
  int& currentUnitStageIndex = _progress.currentUnitStageIndex;
  int& playedStageCount = _progress.playedStageCount;
  int& fakeUnitStageIndex = _progress.fakeUnitStageIndex;
  int& currentLevelIndex = _progress.currentLevelIndex;
  bool& isFirstSetRemoteValues = _progress.isFirstSetRemoteValues;
  std::vector<int>& hospitalFloorUpgrades = _progress.hospitalFloorUpgrades;
  std::vector<int>& playedLevelIds = _progress.playedLevelIds;

  bool upgradeWithRewardedWhenNotEnoughCurrency = true;
  InterstitialPosition interstitialPosition = InterstitialPosition::EndOfLevels;

  // The sum of every InterstitialPosition value.
  static constexpr int GetMaxInterstitialPositionValue = 3;

  // (old, new): the balance the coin display counts from, and the new balance.
  engine::Event<int, int> OnCurrencyChanged;

  int Currency() const { return _progress.currency; }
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
};
