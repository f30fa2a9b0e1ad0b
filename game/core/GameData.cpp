/*
 * Updates the coin balance together with the value its display counts from, and keeps played level
 * ids free of duplicates.
 */
#include "game/core/GameData.h"

#include <algorithm>

void GameData::SetCurrency(int currency, bool isSetOldCurrencyToo)
{
  if (_oldCurrency > currency || isSetOldCurrencyToo)
    _oldCurrency = currency;
  else
    _oldCurrency = _progress.currency;
  // Written after the branch above, which still needs the previous balance.
  _progress.currency = currency;
  OnCurrencyChanged.Invoke(_oldCurrency, currency);
}

void GameData::AddPlayedLevelId(int id)
{
  if (std::find(playedLevelIds.begin(), playedLevelIds.end(), id) == playedLevelIds.end())
    playedLevelIds.push_back(id);
}
