/*
 * Runs the prefs command through the fixture and checks the exit code together with the text
 * captured in out and err: 0 for success, 1 for a missing key and 2 for wrong usage.
 */
#include "support/CommandFixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace
{
using PrefsCommandTest = CommandFixture;
} // namespace

TEST_F(PrefsCommandTest, SetGetListDelete)
{
  EXPECT_EQ(Run({"prefs", "set", "SaveData", "{\"a\": 1}"}), 0);
  EXPECT_EQ(Run({"prefs", "get", "SaveData"}), 0);
  EXPECT_EQ(out.str(), "{\"a\": 1}\n");
  EXPECT_EQ(Run({"prefs", "list"}), 0);
  // The whole text matches, so out holds nothing from the runs before.
  EXPECT_EQ(out.str(), "SaveData (string) = {\"a\": 1}\n");
  EXPECT_EQ(Run({"prefs", "delete", "SaveData"}), 0);
  EXPECT_EQ(Run({"prefs", "get", "SaveData"}), 1);
  EXPECT_NE(err.str().find("no key 'SaveData'"), std::string::npos);
}

TEST_F(PrefsCommandTest, MissingKeyAndBadUsage)
{
  EXPECT_EQ(Run({"prefs", "delete", "Nope"}), 1);
  EXPECT_EQ(Run({"prefs", "set", "OnlyKey"}), 2);
  EXPECT_NE(err.str().find("VALUE"), std::string::npos);
}
