/*
 * Records what GameData announces through OnCurrencyChanged as (old, new) pairs and compares them
 * with a sequence of SetCurrency calls, then checks that played level ids stay unique in the order
 * they first came.
 */
#include "game/core/GameData.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace
{
struct Recorder
{
  explicit Recorder(GameData& data)
      : connection(
            data.OnCurrencyChanged.Subscribe([this](int o, int n) { seen.emplace_back(o, n); }))
  {
  }
  std::vector<std::pair<int, int>> seen;
  // Declared after seen, so the list exists before the handler that writes to it is subscribed.
  engine::Connection connection;
};
} // namespace

TEST(GameDataTest, CurrencyEventsCountFromThePreviousBalanceUnlessItDrops)
{
  GameData data;
  Recorder recorder(data);
  data.SetCurrency(1000, true);
  data.SetCurrency(1200, false);
  // A drop from 1200 is announced as (800, 800), not (1200, 800): the old value follows the
  // balance down.
  data.SetCurrency(800, false);
  EXPECT_EQ(recorder.seen,
            (std::vector<std::pair<int, int>>{{1000, 1000}, {1000, 1200}, {800, 800}}));
  EXPECT_EQ(data.Currency(), 800);
}

TEST(GameDataTest, GainAfterAGainCountsFromTheLastBalance)
{
  GameData data;
  Recorder recorder(data);
  data.SetCurrency(500, true);
  data.SetCurrency(700, false);
  data.SetCurrency(900, false);
  EXPECT_EQ(recorder.seen.back(), (std::pair<int, int>{700, 900}));
}

TEST(GameDataTest, AddPlayedLevelIdKeepsEachIdOnce)
{
  GameData data;
  data.AddPlayedLevelId(55);
  data.AddPlayedLevelId(57);
  data.AddPlayedLevelId(55);
  EXPECT_EQ(data.playedLevelIds, (std::vector<int>{55, 57}));
}
