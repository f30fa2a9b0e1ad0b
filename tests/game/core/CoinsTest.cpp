/*
 * Runs a table of sums, products, differences and counters, and checks that results stop at 0 and
 * INT_MAX instead of wrapping.
 */
#include "game/core/Coins.h"

#include <climits>
#include <gtest/gtest.h>

TEST(CoinsTest, SumsProductsAndCountersSaturateToTheCoinRange)
{
  struct Case
  {
    const char* name;
    int got;
    int expected;
  };
  // Plain ++ on INT_MAX would be signed overflow, which is undefined in C++, so the counter has to
  // stay where it is.
  int counter = INT_MAX;
  Coins::Increment(counter);
  int played = 41;
  Coins::Increment(played);
  const Case cases[] = {
      {"plain sum", Coins::Add(500, 200), 700},
      {"sum past the range", Coins::Add(INT_MAX, 200), INT_MAX},
      {"sum of two large", Coins::Add(INT_MAX - 1, INT_MAX - 1), INT_MAX},
      {"plain product", Coins::Multiply(200, 5), 1000},
      {"product past the range", Coins::Multiply(INT_MAX / 2, 5), INT_MAX},
      {"negative product", Coins::Multiply(-200, 5), 0},
      {"price paid", Coins::Subtract(1000, 300), 700},
      {"price above the balance", Coins::Subtract(100, 300), 0},
      {"negative price", Coins::Subtract(INT_MAX, -1), INT_MAX},
      {"counter at the top", counter, INT_MAX},
      {"counter", played, 42},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.got, c.expected) << c.name;
}
