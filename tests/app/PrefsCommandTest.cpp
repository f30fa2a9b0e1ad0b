#include "app/Commands.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace
{
class PrefsCommandTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    dir = std::filesystem::temp_directory_path() /
          ("stitchworks-prefs-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  int Run(std::vector<std::string> args)
  {
    out.str("");
    err.str("");
    args.push_back("--data-dir");
    args.push_back(dir.string());
    return app::Main(args, out, err);
  }

  std::filesystem::path dir;
  std::ostringstream out, err;
};
} // namespace

TEST_F(PrefsCommandTest, SetGetListDelete)
{
  EXPECT_EQ(Run({"prefs", "set", "SaveData", "{\"a\": 1}"}), 0);
  EXPECT_EQ(Run({"prefs", "get", "SaveData"}), 0);
  EXPECT_EQ(out.str(), "{\"a\": 1}\n");
  EXPECT_EQ(Run({"prefs", "list"}), 0);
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
