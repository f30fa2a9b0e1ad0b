// Remote game values: the texts the remote configuration sends for the floor upgrade prices and
// order, the levels per floor and the play order.

#include "fuzz/FuzzSupport.h"
#include "game/flow/GameManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::Quiet();
  const std::string text(fuzz::Text(data, size));
  std::vector<std::vector<int>> order, prices;
  GameManager::ParseHospitalFloorUpgradePriceAndOrderList(text, order, prices);
  (void)GameManager::ParseLevelCountAtFloor(text);
  (void)GameManager::ParseLevelList(text);
  return 0;
}
