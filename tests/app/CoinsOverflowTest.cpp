#include "engine/core/Log.h"
#include "support/CommandFixture.h"

#include <gtest/gtest.h>

namespace
{
class CoinsOverflowTest : public CommandFixture
{
protected:
  engine::LogCapture log;
};
} // namespace

// A balance at the top of the coin range stays there after a paid level, through the real claim
// and the save, instead of wrapping to a negative balance. Every floor is at its last level, so
// the hospital has nothing left to sell.
TEST_F(CoinsOverflowTest, AFullPurseStaysFullAfterALevel)
{
  ASSERT_EQ(
      Run({"prefs", "set", "SaveData",
           R"({"currency":2147483647,"playedLevelCount":7,"hospitalFloorUpgrades":[9,9,6]})"}),
      0);
  ASSERT_EQ(Run({"autoplay", "--levels", "1"}), 0) << err.str();
  EXPECT_NE(out.str().find("coins 2147483647"), std::string::npos) << out.str();
  ASSERT_EQ(Run({"prefs", "get", "SaveData"}), 0);
  EXPECT_NE(out.str().find("\"playedLevelCount\":8,\"currency\":2147483647,"), std::string::npos)
      << out.str();
}
