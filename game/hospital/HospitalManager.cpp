/*
 * Passes the per-floor tables from the game data to the floors by index, then numbers them from 0.
 */
#include "game/hospital/HospitalManager.h"

#include "game/core/GameData.h"
#include "game/hospital/Floor.h"

void HospitalManager::Initialize(engine::Ref<GameData> gameData)
{
  // Stored before the null check; with no data the floors stay unnumbered and IsInitialized stays
  // false.
  _gameData = gameData;
  GameData* data = _gameData.Get();
  if (!data)
    return;
  // The shorter list sets the limit, so floors without a table keep theirs.
  for (size_t i = 0; i < floors.size() && i < data->hospitalFloorUpgradePriceList.size(); ++i)
    if (Floor* floor = floors[i].Get())
      floor->upgradeData.UpdatePriceList(data->hospitalFloorUpgradePriceList[i]);
  for (size_t i = 0; i < floors.size() && i < data->hospitalFloorItemsUnlockLevelList.size(); ++i)
    if (Floor* floor = floors[i].Get())
      floor->upgradeData.UpdateItemsUnlockLevel(data->hospitalFloorItemsUnlockLevelList[i]);
  for (size_t i = 0; i < floors.size(); ++i)
    if (Floor* floor = floors[i].Get())
      floor->Initialize(static_cast<int>(i));
  CurrentMenuState = MenuState::Default;
}
