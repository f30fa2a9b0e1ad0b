#include "content/ContentLoader.h"

#include "game/core/StageTypeNames.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace
{
// A name unique to the running test (parameterised names hold '/').
std::string UniqueName(const std::string& prefix)
{
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = prefix + info->test_suite_name() + "-" + info->name();
  std::replace(name.begin(), name.end(), '/', '-');
  return name;
}

// A copy of the shipped content in a temporary dir, which a test may spoil.
class ContentLoaderTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    dir = fs::temp_directory_path() / UniqueName("stitchworks-content-");
    fs::remove_all(dir);
    fs::copy(content::DefaultContentDir(), dir, fs::copy_options::recursive);
    fs::remove_all(dir / "vela");
  }
  void TearDown() override { fs::remove_all(dir); }
  void Write(const std::string& file, const std::string& text)
  {
    std::ofstream(dir / file, std::ios::binary | std::ios::trunc) << text;
  }
  void Replace(const std::string& file, const std::string& from, const std::string& to)
  {
    std::ifstream in(dir / file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    Write(file, text);
  }
  // The errors as "file: field: message" lines, joined for messages.
  static std::string All(const content::Content& c)
  {
    std::string out;
    for (const auto& e : c.errors)
      out += e.ToString() + "\n";
    return out;
  }
  static bool Has(const content::Content& c, const std::string& file, const std::string& field)
  {
    for (const auto& e : c.errors)
      if (e.file == file && e.field == field)
        return true;
    return false;
  }
  fs::path dir;
};
} // namespace

TEST_F(ContentLoaderTest, ShippedContentIsClean)
{
  const content::Content c = content::LoadContent(content::DefaultContentDir());
  EXPECT_TRUE(c.ok()) << All(c);
  EXPECT_GE(c.levels.size(), 5u);
  ASSERT_TRUE(c.testLevel.has_value());
  EXPECT_EQ(c.hospital.floors.size(), 3u);
  for (const auto& level : c.levels)
  {
    EXPECT_EQ(level.gameplayStages.size(), level.levelTemplate.gameplays.size()) << level.file;
    for (const auto& gameplay : level.gameplayStages)
      for (const auto& stage : gameplay.gameplayStageData)
        EXPECT_TRUE(IsStageTypeName(stage.stageTypeName)) << level.file;
  }
}

TEST_F(ContentLoaderTest, ReadsALevelFile)
{
  const content::Content c = content::LoadContent(dir);
  ASSERT_TRUE(c.ok()) << All(c);
  const auto it =
      std::find_if(c.levels.begin(), c.levels.end(), [](const auto& l) { return l.ID == 57; });
  ASSERT_NE(it, c.levels.end());
  EXPECT_EQ(it->file, "levels/level_057.json");
  ASSERT_EQ(it->gameplayStages.size(), 2u);
  EXPECT_EQ(it->gameplayStages[1].gameplayStageData[0].stageTypeName, "SewWoundGameplayStage");
  EXPECT_EQ(it->levelTemplate.characterData.operationPosition, OperationPosition::Chest);
  ASSERT_TRUE(it->levelTemplate.gameplays[1].wound.has_value());
  EXPECT_FLOAT_EQ(it->levelTemplate.gameplays[1].wound->position.x, 0.25f);
}

struct BadCase
{
  const char* name;
  const char* file;
  const char* from;
  const char* to;
  const char* field;
};

class ContentLoaderBadTest : public ContentLoaderTest, public ::testing::WithParamInterface<BadCase>
{
};

TEST_P(ContentLoaderBadTest, NamesTheFileAndTheField)
{
  const BadCase& b = GetParam();
  Replace(b.file, b.from, b.to);
  const content::Content c = content::LoadContent(dir);
  EXPECT_FALSE(c.ok());
  EXPECT_TRUE(Has(c, b.file, b.field)) << All(c);
}

INSTANTIATE_TEST_SUITE_P(
    Spoilt, ContentLoaderBadTest,
    ::testing::Values(
        BadCase{"UnknownStage", "levels/level_055.json", "\"CleanUpGameplayStage\"", "\"Cleanup\"",
                "gameplayStages[0].gameplayStageData[0].stageTypeName"},
        BadCase{"WrongType", "game.json", "\"gainedCoinAtLevel\": 200",
                "\"gainedCoinAtLevel\": \"200\"", "gameData.gainedCoinAtLevel"},
        BadCase{"Missing", "game.json", "\"rewardedCoinMultiplier\": 5,", "",
                "gameData.rewardedCoinMultiplier"},
        BadCase{"Misspelt", "levels/level_056.json", "\"cameraDistance\"", "\"cameraDistanse\"",
                "levelTemplate.cameraDistanse"},
        BadCase{"BadGender", "levels/level_056.json", "\"Female\"", "\"Woman\"",
                "levelTemplate.characterData.gender"},
        BadCase{"ShortVector", "levels/level_057.json",
                "\"cameraOffset\": [\n      0.05,\n      0.0\n    ]", "\"cameraOffset\": [0.05]",
                "levelTemplate.cameraOffset"},
        BadCase{
            "GameplayCount", "levels/level_057.json", "\"gameplayStages\": [",
            "\"gameplayStages\": [ {\"gameplayStageData\": [{\"stageTypeName\": \"BoneSwap\"}]},",
            "gameplayStages"},
        BadCase{"DuplicateId", "levels/level_056.json", "\"ID\": 56", "\"ID\": 55", "ID"},
        BadCase{"BadColour", "game.json", "\"#811F1F\"", "\"811F1F\"", "materials.woundMaterial"},
        BadCase{"InterstitialRange", "game.json", "\"interstitialPosition\": 2",
                "\"interstitialPosition\": 4", "gameData.interstitialPosition"},
        BadCase{"TooFewIcons", "game.json", "\"UnitStageIconFloor2\", ", "",
                "gameData.unitStageIcons"},
        BadCase{"NoFloors", "hospital.json", "\"floors\": [", "\"floors\": [], \"old\": [",
                "floors"},
        BadCase{"NotJson", "levels/level_060.json", "{", "{{", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContentLoaderTest, ReportsEveryProblemAtOnce)
{
  Replace("levels/level_055.json", "\"CleanUpGameplayStage\"", "\"Cleanup\"");
  Replace("game.json", "\"giftCoinMinAmount\": 200", "\"giftCoinMinAmount\": true");
  fs::remove(dir / "hospital.json");
  const content::Content c = content::LoadContent(dir);
  EXPECT_TRUE(
      Has(c, "levels/level_055.json", "gameplayStages[0].gameplayStageData[0].stageTypeName"));
  EXPECT_TRUE(Has(c, "game.json", "gameData.giftCoinMinAmount"));
  EXPECT_TRUE(Has(c, "hospital.json", "")) << All(c);
  EXPECT_EQ(c.errors.size(), 3u) << All(c);
}

TEST_F(ContentLoaderTest, ErrorTextNamesFileFieldAndProblem)
{
  Replace("levels/level_055.json", "\"CleanUpGameplayStage\"", "\"Cleanup\"");
  const content::Content c = content::LoadContent(dir);
  ASSERT_EQ(c.errors.size(), 1u);
  EXPECT_EQ(c.errors[0].ToString(), "levels/level_055.json: gameplayStages[0].gameplayStageData[0]."
                                    "stageTypeName: \"Cleanup\" is not a stage type name");
}

TEST_F(ContentLoaderTest, AMissingDirIsOneError)
{
  const content::Content c = content::LoadContent(dir / "nowhere");
  EXPECT_EQ(c.errors.size(), 1u);
}
