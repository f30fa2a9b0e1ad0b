/*
 * Loads the game's content through content::LoadContent and checks what comes back: the values
 * read, the errors and the warnings. Tests of the shipped data load DefaultContentDir directly.
 * The others work on a private copy that SetUp makes in a temporary folder, spoil it through
 * Replace, Write or a JSON edit, and only then load it, since a change made after the load would
 * not be seen. The tables of BadCase rows drive one shared test body that does a single text edit
 * and looks for an error with the expected file and field. The helpers All and Has read the error
 * list of the loaded Content.
 */
#include "content/ContentLoader.h"

#include "content/StageRegistry.h"
#include "support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace
{
// The stage types levels name that the game does not have yet. A stage's engineer takes its name
// off when the stage is registered (content/StageRegistry.h says how).
const std::set<std::string> kStageTypesNotBuiltYet{};

// A copy of the shipped content in a temporary dir, which a test may spoil.
class ContentLoaderTest : public ::testing::Test
{
protected:
  // GoogleTest builds a new fixture object and calls this before each test body, and each table
  // row counts as a test of its own, so one row's spoilt file cannot reach the next.
  // AGameplayNeedsWhatItsStagesWorkOn also calls it by hand between its cases, so it has to work
  // when dir already exists.
  void SetUp() override
  {
    // The copy below has no overwrite option, so it would throw on the first file that already
    // exists. On the first call there is nothing to remove, which remove_all does not treat as an
    // error.
    fs::remove_all(dir); // a test may ask for a fresh copy again
    fs::copy(content::DefaultContentDir(), dir, fs::copy_options::recursive);
    // Tests that load dir therefore run without this folder, while tests that load
    // DefaultContentDir see the shipped tree as it is. If the folder is absent the call does
    // nothing.
    fs::remove_all(dir / "vela");
  }
  // Replaces the whole file with the text, with no newline translation because of binary mode. The
  // stream is a temporary, so it is flushed and closed at the end of the statement, and a
  // LoadContent on the next line reads the finished file.
  void Write(const std::string& file, const std::string& text)
  {
    std::ofstream(dir / file, std::ios::binary | std::ios::trunc) << text;
  }
  // Swaps the first occurrence of a piece of text in a file of the copy. The search is byte for
  // byte, so `from` has to match the shipped file's spacing and line breaks too; reformatting a
  // content file can break the rows that span several lines.
  void Replace(const std::string& file, const std::string& from, const std::string& to)
  {
    std::ifstream in(dir / file);
    // The file is read in full before Write truncates that same path.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only the first match counts, so a short `from` picks its target by position. For example,
    // "100," in hospital.json is expected to hit floors[0].prices[0], and a new "100," placed
    // earlier in that file would move the edit elsewhere.
    const size_t at = text.find(from);
    // A fatal assertion leaves only this function, not the calling test. The test is marked as
    // failed with the missing text as its message, the file stays unspoilt, and the test body goes
    // on to load it.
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
  // Both file and field have to be equal in full, and the message is not compared. An empty field
  // stands for an error about the file as a whole, as with a file that is not JSON or is missing.
  static bool Has(const content::Content& c, const std::string& file, const std::string& field)
  {
    for (const auto& e : c.errors)
      if (e.file == file && e.field == field)
        return true;
    return false;
  }
  // The level with this ID, or null.
  static const content::LevelDefinition* FindLevel(const content::Content& c, int id)
  {
    // The result points into c.levels, so it is valid only while that Content lives and its vector
    // is not changed. Callers keep the Content in a local variable for this reason.
    const auto it =
        std::find_if(c.levels.begin(), c.levels.end(), [id](const auto& l) { return l.ID == id; });
    return it == c.levels.end() ? nullptr : &*it;
  }
  // Has to stay declared above dir: members are initialised in the order of declaration, and dir's
  // initialiser calls _temp.path().
  testsupport::TempDir _temp{"stitchworks-content"};
  fs::path dir = _temp.path() / "content";
};
} // namespace

// Reads the shipped folder itself, not the copy, so a mistake in a content file fails here with
// the full error list. The level count is a lower bound, so levels can be added freely, while the
// number of hospital floors is fixed at three.
TEST_F(ContentLoaderTest, ShippedContentIsClean)
{
  const content::Content c = content::LoadContent(content::DefaultContentDir());
  EXPECT_TRUE(c.ok()) << All(c);
  EXPECT_GE(c.levels.size(), 5u);
  ASSERT_TRUE(c.testLevel.has_value());
  EXPECT_EQ(c.hospital.floors.size(), 3u);
  // The two lists are parallel: entry i of gameplayStages holds the stages played on entry i of
  // the template's gameplays, as ReadsALevelFile shows with index 1 of level 57. A different
  // length would leave one side without its partner.
  for (const auto& level : c.levels)
    EXPECT_EQ(level.gameplayStages.size(), level.levelTemplate.gameplays.size()) << level.file;
}

// Every stage a level names is registered (tests/app checks each registered type has its bot), or
// waits on the list of types not built yet; a name on that list is not registered yet.
TEST_F(ContentLoaderTest, EveryStageALevelNamesIsRegisteredOrNotBuiltYet)
{
  const content::Content c = content::LoadContent(content::DefaultContentDir());
  ASSERT_TRUE(c.ok()) << All(c);
  std::vector<const content::LevelDefinition*> levels;
  for (const auto& level : c.levels)
    levels.push_back(&level);
  // The test level is held apart from c.levels, so it has to be added by hand for its stages to be
  // checked too. The vector holds pointers into c, which outlives it.
  levels.push_back(&*c.testLevel);
  // A stage passes if the registry finds its type or the waiting list holds its name. While that
  // list is empty, each named stage has to be registered.
  for (const content::LevelDefinition* level : levels)
    for (const auto& gameplay : level->gameplayStages)
      for (const auto& stage : gameplay.gameplayStageData)
        EXPECT_TRUE(content::FindStageType(stage.stageTypeName) ||
                    kStageTypesNotBuiltYet.count(stage.stageTypeName))
            << level->file << ": " << stage.stageTypeName;
  // The reverse check: a name that is still listed after its type was registered fails here, so
  // the list cannot go stale. With an empty list the loop does not run.
  for (const std::string& name : kStageTypesNotBuiltYet)
    EXPECT_EQ(content::FindStageType(name), nullptr)
        << name << " is registered: take it off kStageTypesNotBuiltYet";
  // The shipped catalogue names each not-built type as a warning, never as an error.
  for (const auto& warning : c.warnings)
    EXPECT_NE(warning.message.find("is not a stage the game has"), std::string::npos)
        << warning.ToString();
}

TEST_F(ContentLoaderTest, ReadsALevelFile)
{
  const content::Content c = content::LoadContent(dir);
  ASSERT_TRUE(c.ok()) << All(c);
  // Level 57 serves as the sample because it has two gameplays, so the second entry shows that
  // stages and wounds are read by index. The file is expected as a path relative to the content
  // folder, which is the same form that Has compares.
  const content::LevelDefinition* level = FindLevel(c, 57);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->file, "levels/level_057.json");
  ASSERT_EQ(level->gameplayStages.size(), 2u);
  EXPECT_EQ(level->gameplayStages[1].gameplayStageData[0].stageTypeName, "SewWoundGameplayStage");
  EXPECT_EQ(level->levelTemplate.characterData.operationPosition, OperationPosition::Chest);
  // Fatal, because the next two lines dereference the optional wound. The open start matters for
  // this level: the ClosedForTheNeedle row turns the same flag to false and expects an error.
  ASSERT_TRUE(level->levelTemplate.gameplays[1].wound.has_value());
  EXPECT_EQ(level->levelTemplate.gameplays[1].wound->bodyPart, content::BodyPart::LeftLeg);
  EXPECT_TRUE(level->levelTemplate.gameplays[1].wound->isOpenStart);
}

// One row of the spoiling tables: in `file`, the first `from` becomes `to`, and the load has to
// report an error at `field`. The pointers are to string literals, which live for the whole run,
// so rows can be copied freely.
struct BadCase
{
  // Becomes the last part of the test's name through the lambda given to each table, so it may
  // hold only letters, digits and underscores and has to be unique within its table.
  const char* name;
  const char* file;
  const char* from;
  const char* to;
  // The exact path the loader reports, with list indices counted from 0. For a misspelt key it is
  // the misspelt name that is expected, as in levelTemplate.cameraDistanse.
  const char* field;
  // GoogleTest finds this by argument-dependent lookup and prints the row by its name in listings
  // and failures. Without it the parameter would be shown as raw bytes.
  friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

// Adds the row parameter to the fixture, so each row starts from the copy made by SetUp. Two
// tables feed this suite, Spoilt and Unplayable, and both run the same test body.
class ContentLoaderBadTest : public ContentLoaderTest, public ::testing::WithParamInterface<BadCase>
{
};

TEST_P(ContentLoaderBadTest, NamesTheFileAndTheField)
{
  const BadCase& b = GetParam();
  Replace(b.file, b.from, b.to);
  const content::Content c = content::LoadContent(dir);
  EXPECT_FALSE(c.ok());
  // Other errors may appear beside the expected one, since one edit can upset several checks. The
  // tests further down that need an exact count assert it themselves.
  EXPECT_TRUE(Has(c, b.file, b.field)) << All(c);
}

// Rows break a type, a range, a name or a relation between values. GameplayCount puts a third
// entry in front of the two gameplayStages of level 57, which then no longer match its two
// gameplays. NoBones renames a stage to BoneSwap in a gameplay that has no bones. DuplicateId
// gives level_056.json the ID 55 and expects the error there, not in level_055.json. NoFloors
// renames the old list to "old" so that the text stays valid JSON and only the empty floors list
// is wrong. To add a row, choose a `from` whose first match is the value meant.
INSTANTIATE_TEST_SUITE_P(
    Spoilt, ContentLoaderBadTest,
    ::testing::Values(
        BadCase{"StageNameNotAString", "levels/level_055.json", "\"SewWoundGameplayStage\"", "7",
                "gameplayStages[0].gameplayStageData[1].stageTypeName"},
        BadCase{"WrongType", "game.json", "\"gainedCoinAtLevel\": 200",
                "\"gainedCoinAtLevel\": \"200\"", "gameData.gainedCoinAtLevel"},
        BadCase{"Missing", "game.json", "\"rewardedCoinMultiplier\": 5,", "",
                "gameData.rewardedCoinMultiplier"},
        BadCase{"Misspelt", "levels/level_056.json", "\"cameraDistance\"", "\"cameraDistanse\"",
                "levelTemplate.cameraDistanse"},
        BadCase{"BadGender", "levels/level_056.json", "\"Female\"", "\"Woman\"",
                "levelTemplate.characterData.gender"},
        BadCase{"ShortVector", "levels/level_057.json",
                "\"cameraOffset\": [\n      0.0,\n      -0.1\n    ]", "\"cameraOffset\": [0.05]",
                "levelTemplate.cameraOffset"},
        BadCase{
            "GameplayCount", "levels/level_057.json", "\"gameplayStages\": [",
            "\"gameplayStages\": [ {\"gameplayStageData\": [{\"stageTypeName\": \"BoneSwap\"}]},",
            "gameplayStages"},
        BadCase{"SewWoundType", "levels/level_060.json", "\"StapleTypeStitch\"", "\"Staples\"",
                "levelTemplate.sewWoundType"},
        BadCase{"DuplicateId", "levels/level_056.json", "\"ID\": 56", "\"ID\": 55", "ID"},
        BadCase{"BadColour", "game.json", "\"#811F1F\"", "\"811F1F\"", "materials.woundMaterial"},
        BadCase{"ThemeColour", "game.json", "\"#2E3550\"", "\"night\"",
                "gameManager.themes[1].floorColor"},
        BadCase{"ThemeLight", "game.json", "\"type\": \"Point\"", "\"type\": \"Candle\"",
                "gameManager.themes[1].lights[1].type"},
        BadCase{"InterstitialRange", "game.json", "\"interstitialPosition\": 2",
                "\"interstitialPosition\": 4", "gameData.interstitialPosition"},
        BadCase{"TooFewIcons", "game.json", "\"UnitStageIconFloor2\", ", "",
                "gameData.unitStageIcons"},
        BadCase{"NoFloors", "hospital.json", "\"floors\": [", "\"floors\": [], \"old\": [",
                "floors"},
        BadCase{"NotJson", "levels/level_060.json", "{", "{{", ""},
        // The hospital's floors and their furniture.
        BadCase{"ItemKind", "hospital.json", "\"kind\": \"ReceptionDesk\"", "\"kind\": \"Desk\"",
                "floors[0].items[0].kind"},
        BadCase{"UnlockLevel", "hospital.json", "\"unlockLevel\": 9", "\"unlockLevel\": -2",
                "floors[0].items[9].unlockLevel"},
        BadCase{"Price", "hospital.json", "100,", "-5,", "floors[0].prices[0]"},
        BadCase{
            "ItemPosition", "hospital.json",
            "\"position\": [\n            -3.3,\n            0.0,\n            0.3\n          ]",
            "\"position\": [1]", "floors[0].items[0].position"},
        // The camera's lens.
        BadCase{"FieldOfView", "game.json", "\"fieldOfView\": 60.0", "\"fieldOfView\": 0",
                "camera.fieldOfView"},
        BadCase{"FarBeforeNear", "game.json", "\"farClipPlane\": 200.0", "\"farClipPlane\": 0.01",
                "camera.farClipPlane"},
        // The patient.
        BadCase{"SkinColour", "patient.json", "\"#F2C9A8\"", "\"skin\"", "skinMaterials[0].color"},
        BadCase{
            "FourHeads", "patient.json",
            ",\n        { \"headName\": \"Head5\", \"scale\": [1.02, 1.02, 0.98], \"hairStyle\": "
            "\"Long\", \"hairColor\": \"#1A1410\" }",
            "", "models.Male.heads"},
        BadCase{"HeadTwice", "patient.json", "{ \"headName\": \"Head2\", \"scale\": [0.97",
                "{ \"headName\": \"Head1\", \"scale\": [0.97", "models.Female.heads[1].headName"},
        BadCase{"HairStyle", "patient.json", "\"hairStyle\": \"Short\"", "\"hairStyle\": \"Curly\"",
                "models.Male.heads[0].hairStyle"},
        BadCase{"Sleeves", "patient.json", "\"sleeves\": \"Short\"", "\"sleeves\": \"Medium\"",
                "shirts[0].sleeves"},
        BadCase{"Giant", "patient.json", "\"height\": 1.78", "\"height\": 3.5",
                "models.Male.body.height"},
        BadCase{"NoIdleLength", "patient.json", "\"idleLength\": 3.0,", "",
                "animations.idleLength"},
        BadCase{"PantsTwice", "patient.json", "\"name\": \"Trousers\"", "\"name\": \"Jeans\"",
                "pants[2].name"},
        // The rooms.
        BadCase{"LightType", "room.json", "\"type\": \"Directional\"", "\"type\": \"Lamp\"",
                "operatingRoom.lights[0].type"},
        BadCase{"SpotWithoutRange", "room.json",
                "\"type\": \"Directional\",\n        \"color\": \"#FFF4E4\",\n        "
                "\"intensity\": 0.95,\n        \"castsShadows\": true,\n        \"range\": 1.4,",
                "\"type\": \"Spot\", \"color\": \"#FFF4E4\", \"castsShadows\": true,",
                "operatingRoom.lights[0].range"},
        BadCase{"ShadowsNotABool", "room.json", "\"castsShadows\": true", "\"castsShadows\": 1",
                "operatingRoom.lights[0].castsShadows"},
        BadCase{"ShortTable", "room.json", "\"topSize\": [0.75, 0.08, 2.1]",
                "\"topSize\": [0.75, 0.08, 1.7]", "operatingRoom.table.topSize"},
        BadCase{"CrowdedBeds", "room.json", "\"slotSpacing\": 1.8", "\"slotSpacing\": 0.9",
                "hospitalRoom.slotSpacing"},
        // The wounds and the patient of a level.
        BadCase{"UnknownSkin", "levels/level_055.json", "\"SkinLight\"", "\"SkinBlue\"",
                "levelTemplate.characterData.skinMaterial"},
        BadCase{"BodyPart", "levels/level_055.json", "\"RightArm\",\n          \"along\"",
                "\"Tail\",\n          \"along\"", "levelTemplate.gameplays[0].wound.bodyPart"},
        BadCase{"OffTheArm", "levels/level_055.json", "\"along\": 0.72", "\"along\": 0.97",
                "levelTemplate.gameplays[0].wound.along"},
        BadCase{"OpenedNotWider", "levels/level_055.json", "\"openedOffset\": 0.02",
                "\"openedOffset\": 0.003", "levelTemplate.gameplays[0].wound.openedOffset"},
        BadCase{"NoFragments", "levels/level_055.json", "\"fragmentCount\": 5",
                "\"fragmentCount\": 0", "levelTemplate.gameplays[0].wound.fragmentCount"},
        BadCase{"OpenBeforeTheLance", "levels/level_055.json", "\"isOpenStart\": false",
                "\"isOpenStart\": true", "levelTemplate.gameplays[0].wound.isOpenStart"},
        BadCase{"ClosedForTheNeedle", "levels/level_057.json", "\"isOpenStart\": true",
                "\"isOpenStart\": false", "levelTemplate.gameplays[1].wound.isOpenStart"},
        BadCase{"TurnedOnALimb", "levels/level_055.json", "\"angle\": 0.0", "\"angle\": 45.0",
                "levelTemplate.gameplays[0].wound.angle"},
        BadCase{"BesideTheArm", "levels/level_055.json", "\"across\": 0.0", "\"across\": 0.05",
                "levelTemplate.gameplays[0].wound.across"},
        // What the skin stages work on.
        BadCase{"HairWithoutStrands", "levels/level_005.json", "\"density\": 40", "\"density\": 1",
                "levelTemplate.gameplays[0].hair.density"},
        BadCase{"HugeBlobs", "levels/level_008.json", "\"size\": 0.012", "\"size\": 0.5",
                "levelTemplate.gameplays[0].infection.size"},
        BadCase{"BlobOffTheWound", "levels/level_008.json", "-0.05,", "-0.5,",
                "levelTemplate.gameplays[0].infection.positions[0]"},
        BadCase{"SyringeDirection", "levels/level_016.json", "\"syringeDirection\": 2",
                "\"syringeDirection\": 4", "levelTemplate.gameplays[0].syringeDirection"},
        // The broken bones of a level.
        BadCase{"NoBones", "levels/level_055.json", "\"LanceCutGameplayStage\"", "\"BoneSwap\"",
                "levelTemplate.gameplays[0].bones"},
        BadCase{"NoBonePieces", "levels/level_007.json", "\"fragmentCount\": 3",
                "\"fragmentCount\": 0", "levelTemplate.gameplays[0].bones.fragmentCount"},
        BadCase{"BonePiecesTooShort", "levels/level_014.json", "\"length\": 0.13",
                "\"length\": 0.05", "levelTemplate.gameplays[0].bones.length"},
        BadCase{"BoneRadius", "levels/level_059.json", "\"radius\": 0.008", "\"radius\": \"thin\"",
                "levelTemplate.gameplays[0].bones.radius"},
        // The foreign objects of a glass-picking gameplay.
        BadCase{"NoGlass", "levels/level_055.json", "\"SewWoundGameplayStage\"",
                "\"GlassPickingGameplayStage\"", "levelTemplate.gameplays[0].glass"},
        BadCase{"ShardShape", "levels/level_004.json", "\"Sliver\"", "\"Nail\"",
                "levelTemplate.gameplays[0].glass.shards[1].shape"},
        BadCase{"UprightShard", "levels/level_004.json", "\"tilt\": 45.0", "\"tilt\": 0.0",
                "levelTemplate.gameplays[0].glass.shards[1].tilt"},
        BadCase{"ShardOffTheWound", "levels/level_004.json", "\"along\": 0.045", "\"along\": 0.2",
                "levelTemplate.gameplays[0].glass.shards[2].along"},
        BadCase{"ObjectPickType", "levels/level_004.json", "\"cameraDistance\"",
                "\"objectPickType\": \"Tweezers\", \"cameraDistance\"",
                "levelTemplate.objectPickType"},
        BadCase{"TrayOverTheCamera", "levels/level_004.json", "0.2,\n            0.0",
                "0.9,\n            0.0", "levelTemplate.gameplays[0].glass.trayOffset"},
        BadCase{"PlacedObjectLayer", "stages/layers.json", "\"PlacedObject\": 12",
                "\"PlacedObject\": 14", "PlacedObject"},
        // The dirt the cotton cleans.
        BadCase{"DirtCountsAsClean", "levels/level_003.json", "\"#664A2EEB\"", "\"#664AA0EB\"",
                "levelTemplate.gameplays[0].dirt.color"},
        BadCase{"NoDirtToClean", "levels/level_003.json",
                "\"dirt\": {\n          \"name\": \"Dirt\",\n          \"length\": 0.2,\n"
                "          \"width\": 0.082,\n          \"textureSize\": 256,\n"
                "          \"color\": \"#664A2EEB\"\n        },",
                "", "levelTemplate.gameplays[0].dirt"},
        BadCase{"DirtWiderThanTheArm", "levels/level_003.json", "\"width\": 0.082",
                "\"width\": 0.2", "levelTemplate.gameplays[0].dirt.width"},
        BadCase{"DirtNarrowerThanTheWound", "levels/level_003.json", "\"width\": 0.082",
                "\"width\": 0.05", "levelTemplate.gameplays[0].dirt.width"},
        BadCase{"DirtShorterThanTheWound", "levels/level_003.json", "\"length\": 0.2",
                "\"length\": 0.1", "levelTemplate.gameplays[0].dirt.length"},
        BadCase{"DirtTextureTooSmall", "levels/level_003.json", "\"textureSize\": 256",
                "\"textureSize\": 4", "levelTemplate.gameplays[0].dirt.textureSize"},
        BadCase{"UiValue", "ui/ui.json", "\"loadingTimePerCharacter\": 0.12",
                "\"loadingTimePerCharacter\": -1", "loadingTimePerCharacter"},
        // The stage tuning comes through the same report.
        BadCase{"StageValue", "stages/LanceCutGameplayStage.json", "\"lanceSpeed\": 12.0",
                "\"lanceSpeed\": \"fast\"", "lanceSpeed"}),
    [](const auto& info) { return std::string(info.param.name); });

// Spoils three files in three ways, a wrong type in a level, a wrong type in game.json and a file
// taken away, and loads once. Finding all three shows that the loader carries on after a bad file.
TEST_F(ContentLoaderTest, ReportsEveryProblemAtOnce)
{
  Replace("levels/level_055.json", "\"SewWoundGameplayStage\"", "7");
  Replace("game.json", "\"giftCoinMinAmount\": 200", "\"giftCoinMinAmount\": true");
  fs::remove(dir / "hospital.json");
  const content::Content c = content::LoadContent(dir);
  EXPECT_TRUE(
      Has(c, "levels/level_055.json", "gameplayStages[0].gameplayStageData[1].stageTypeName"));
  EXPECT_TRUE(Has(c, "game.json", "gameData.giftCoinMinAmount"));
  EXPECT_TRUE(Has(c, "hospital.json", "")) << All(c);
  // Exactly one error for each spoilt file: the missing hospital.json, for one, must not bring
  // follow-on errors about the values it would have held.
  EXPECT_EQ(c.errors.size(), 3u) << All(c);
}

TEST_F(ContentLoaderTest, ErrorTextNamesFileFieldAndProblem)
{
  Replace("levels/level_055.json", "\"SewWoundGameplayStage\"", "7");
  const content::Content c = content::LoadContent(dir);
  ASSERT_EQ(c.errors.size(), 1u) << All(c);
  // Pins the whole line, "file: field: message", including the wording for the expected and the
  // found type. A change to that wording has to be made here as well.
  EXPECT_EQ(c.errors[0].ToString(), "levels/level_055.json: gameplayStages[0].gameplayStageData[1]."
                                    "stageTypeName: expected a string, found an integer");
}

// A stage the game does not have stops nothing (play skips it) but is named as a warning, and
// the level reports it.
TEST_F(ContentLoaderTest, AStageTheGameDoesNotHaveIsAWarningNamingFileAndField)
{
  Replace("levels/level_055.json", "\"SewWoundGameplayStage\"", "\"Sewing\"");
  const content::Content c = content::LoadContent(dir);
  // Warnings do not count against ok(), so a level that names an unknown stage still loads.
  EXPECT_TRUE(c.ok()) << All(c);
  const auto it = std::find_if(c.warnings.begin(), c.warnings.end(),
                               [](const auto& w) { return w.file == "levels/level_055.json"; });
  // Fatal, because the iterator is dereferenced on the next line.
  ASSERT_NE(it, c.warnings.end());
  EXPECT_EQ(it->ToString(), "levels/level_055.json: gameplayStages[0].gameplayStageData[1]."
                            "stageTypeName: \"Sewing\" is not a stage the game has: play skips "
                            "it, autoplay fails the level");
  const content::LevelDefinition* level = FindLevel(c, 55);
  ASSERT_NE(level, nullptr);
  // Level 55 has other stages besides the renamed one, so the single name in the result also shows
  // that registered stages are left out.
  EXPECT_EQ(content::UnregisteredStages(*level), std::vector<std::string>{"Sewing"});
}

TEST_F(ContentLoaderTest, AGameplayThatCutsOrSewsNeedsAWound)
{
  std::ifstream in(dir / "levels/level_055.json");
  nlohmann::json level = nlohmann::json::parse(in);
  // The wound is an object with many fields, so it is removed through the JSON tree, which leaves
  // the commas right, instead of by a text match. Writing the tree back sorts the keys, as
  // nlohmann::json does by default, so the loader sees them in another order than in the shipped
  // file.
  level["levelTemplate"]["gameplays"][0].erase("wound");
  Write("levels/level_055.json", level.dump(2));
  const content::Content c = content::LoadContent(dir);
  // The error is expected at the gameplay itself, not at a ".wound" field below it. Hair and
  // infection in the next test are named by their own field instead.
  EXPECT_TRUE(Has(c, "levels/level_055.json", "levelTemplate.gameplays[0]")) << All(c);
}

TEST_F(ContentLoaderTest, AGameplayNeedsWhatItsStagesWorkOn)
{
  struct Case
  {
    const char* file;
    const char* erase;
    const char* field;
  };
  for (const Case& c :
       {Case{"levels/level_005.json", "hair", "levelTemplate.gameplays[0].hair"},
        Case{"levels/level_008.json", "infection", "levelTemplate.gameplays[0].infection"},
        Case{"levels/level_016.json", "wound", "levelTemplate.gameplays[0]"}})
  {
    // Adds the case's field to any failure message in this scope, which tells the three cases
    // apart.
    SCOPED_TRACE(c.field);
    // Starts each case from an unspoilt copy, so that only its own key is missing. The call made
    // by GoogleTest served the first case already; repeating it there costs a copy and nothing
    // else.
    SetUp();
    std::ifstream in(dir / c.file);
    nlohmann::json level = nlohmann::json::parse(in);
    level["levelTemplate"]["gameplays"][0].erase(c.erase);
    Write(c.file, level.dump(2));
    // The local variable takes the name of the namespace. This compiles because a name in front of
    // "::" is looked up among namespaces and types only.
    const content::Content content = content::LoadContent(dir);
    EXPECT_TRUE(Has(content, c.file, c.field)) << All(content);
  }
}

TEST_F(ContentLoaderTest, AWoundOffItsPartSaysWhereItMayLie)
{
  // The same edit as the OffTheArm row, which checks only the field. Here the message has to name
  // the body part and say which range along may take.
  Replace("levels/level_055.json", "\"along\": 0.72", "\"along\": 0.97");
  const content::Content c = content::LoadContent(dir);
  ASSERT_EQ(c.errors.size(), 1u) << All(c);
  EXPECT_NE(c.errors[0].message.find("runs off the RightArm"), std::string::npos) << All(c);
  EXPECT_NE(c.errors[0].message.find("along must lie between"), std::string::npos) << All(c);
}

TEST_F(ContentLoaderTest, TheCatalogueHoldsEveryLevelOfTheBuiltInPlayOrder)
{
  const content::Content c = content::LoadContent(content::DefaultContentDir());
  std::set<int> ids;
  for (const auto& level : c.levels)
    ids.insert(level.ID);
  // The IDs are written out in play order, but only their presence is tested, through a set. Extra
  // levels in the catalogue are accepted, and ID 2 is not asked for.
  for (int id : {55, 57, 60, 56, 61, 62, 64, 63, 59, 65, 58, 1,  3,  4,  5,
                 6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20})
    EXPECT_TRUE(ids.count(id)) << id;
}

// Both ways of sewing are played early on: levels that name the staples, and levels that leave
// the way to the game data (the needle, as shipped).
TEST_F(ContentLoaderTest, TheFirstLevelsOfThePlayOrderSewWithTheNeedleAndWithStaples)
{
  const content::Content c = content::LoadContent(content::DefaultContentDir());
  ASSERT_TRUE(c.ok()) << All(c);
  // A level that names no way of sewing falls back on this value, so the needled set below holds
  // only while the shipped default is 0.
  ASSERT_EQ(c.gameData.sewWoundType, 0);
  std::set<int> stapled, needled;
  // The first six IDs of the play order in the test above. They are repeated by hand, so a change
  // to that order has to be made in both places.
  for (int id : {55, 57, 60, 56, 61, 62})
  {
    const content::LevelDefinition* level = FindLevel(c, id);
    ASSERT_NE(level, nullptr) << id;
    bool sews = false;
    for (const auto& gameplay : level->gameplayStages)
      for (const auto& stage : gameplay.gameplayStageData)
        sews = sews || stage.stageTypeName == "SewWoundGameplayStage";
    // Leaves out levels without a sewing stage. Of the six, 56 drops out here: it is in neither
    // expected set. Those left count as stapled if they name StapleTypeStitch and as needled
    // otherwise, which gives 60 and 62 against 55, 57 and 61.
    if (!sews)
      continue;
    (level->levelTemplate.sewWoundType == SewWoundType::StapleTypeStitch ? stapled : needled)
        .insert(id);
  }
  EXPECT_EQ(stapled, (std::set<int>{60, 62}));
  EXPECT_EQ(needled, (std::set<int>{55, 57, 61}));
}

TEST_F(ContentLoaderTest, TheUiValuesComeFromTheirFile)
{
  // Both values are changed away from what is shipped, so a loader that ignored the file and kept
  // built-in defaults equal to the shipped values would fail.
  Replace("ui/ui.json", "\"Loading...\"", "\"Please wait\"");
  Replace("ui/ui.json", "\"showOperationTools\": true", "\"showOperationTools\": false");
  const content::Content c = content::LoadContent(dir);
  ASSERT_TRUE(c.ok()) << All(c);
  EXPECT_EQ(c.ui.loadingText, "Please wait");
  EXPECT_FALSE(c.ui.showOperationTools);
}

TEST_F(ContentLoaderTest, AMissingDirIsOneError)
{
  const content::Content c = content::LoadContent(dir / "nowhere");
  // A missing folder is reported once, not once for each file that would have been in it.
  EXPECT_EQ(c.errors.size(), 1u);
}

// Content that reads but leaves a stage stuck, or finished without its gesture: refused, naming
// the stage file and the field.
INSTANTIATE_TEST_SUITE_P(
    Unplayable, ContentLoaderBadTest,
    ::testing::Values(
        BadCase{"CleanUpDecalOfNoStrength", "stages/CleanUpGameplayStage.json", "\"opacity\": 1.0",
                "\"opacity\": 0", "decal.opacity"},
        BadCase{"CleanUpCastsPastTheDirt", "stages/CleanUpGameplayStage.json",
                "\"dirtLayer\": [\"Dirt\"]", "\"dirtLayer\": [\"Character\"]", "dirtLayer"},
        BadCase{"ByHandFindsNoObject", "stages/GlassPickingGameplayStage.json",
                "\"glassLayerMask\": [\"Glass\"],\n    \"trayLayerMask\": [\"Tray\"]\n",
                "\"glassLayerMask\": [],\n    \"trayLayerMask\": [\"Tray\"]\n",
                "objectPickingWithHand.glassLayerMask"},
        BadCase{"ByHandATrayMaskHoldingTheObjects", "stages/GlassPickingGameplayStage.json",
                "\"trayLayerMask\": [\"Tray\"]\n", "\"trayLayerMask\": [\"Tray\", \"Glass\"]\n",
                "objectPickingWithHand.trayLayerMask"},
        BadCase{"PliersFindNoObject", "stages/GlassPickingGameplayStage.json",
                "\"glassLayerMask\": [\"Glass\"]", "\"glassLayerMask\": [\"Tray\"]",
                "objectPickingWithTool.glassLayerMask"},
        BadCase{"BoneMaskWithoutTheBone", "stages/BoneSwap.json",
                "\"boneLayer\": [\"Bone\", \"CleanBoneOnTray\"]",
                "\"boneLayer\": [\"CleanBoneOnTray\"]", "boneLayer"},
        BadCase{"BoneSnapRangeNone", "stages/BoneSwap.json", "\"snapRange\": 0.015",
                "\"snapRange\": 0", "snapRange"},
        BadCase{"BoneTrayOnTheBody", "stages/BoneSwap.json", "\"trayLayer\": [\"Tray\"]",
                "\"trayLayer\": [\"Character\"]", "trayLayer"},
        BadCase{"InjectionPusherNoDragMoves", "stages/Injection.json", "\"pusherResistance\": 0.1",
                "\"pusherResistance\": 1e9", "pusherResistance"},
        BadCase{"TwoStageFilesOneStageId", "stages/InfectionCleaning.json", "\"stageId\": 9",
                "\"stageId\": 5", "stageId"}),
    [](const auto& info) { return std::string(info.param.name); });
