/*
 * Plays the game through its commands and checks what comes back: Run takes a command line, its
 * result is the exit code, and out and err hold the text of the latest Run. State passes between
 * commands through the save under dir, which a test seeds with prefs set, advances with autoplay
 * and reads back with prefs get. Tests that need a second start from nothing delete dir in
 * between. The fixtures build on each other, from plain runs on the shipped content to runs on an
 * edited copy of it inside dir.
 */
#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "support/CommandFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace
{
// Compared byte for byte with what prefs get prints, so field order and spacing count. It is also
// the template for the seeded saves below, which search it for the index fields with their value 0
// and put another number there.
const char* kFirstRunRecord =
    "{\"currentLevelId\":-999,\"playedLevelCount\":0,\"currency\":500,\"lastPlayedLevelIndex\":0,"
    "\"currentFloorDataIndex\":0,\"currentUnitStageIndex\":0,\"playedStageCount\":0,"
    "\"fakeUnitStageIndex\":0,\"currentLevelIndex\":0,\"isFirstSetRemoteValues\":false,"
    "\"playedLevelIds\":[],\"hospitalFloorUpgrades\":[]}";

class AutoplayTest : public CommandFixture
{
protected:
  engine::LogCapture log;
};
} // namespace

TEST_F(AutoplayTest, StartupReachesMenuAndStoresFirstRunRecord)
{
  ASSERT_EQ(Run({"autoplay", "--levels", "0"}), 0) << err.str();
  EXPECT_NE(out.str().find("state None -> Loading"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("state Loading -> Menu"), std::string::npos) << out.str();
  // A separate command reads the record back, so it must have been stored and not just held by the
  // autoplay run.
  ASSERT_EQ(Run({"prefs", "get", "SaveData"}), 0);
  EXPECT_EQ(out.str(), std::string(kFirstRunRecord) + "\n");
}

TEST_F(AutoplayTest, CorruptSaveIsKeptAsideAndDefaultsStored)
{
  ASSERT_EQ(Run({"prefs", "set", "SaveData", "not json {"}), 0);
  ASSERT_EQ(Run({"autoplay", "--levels", "0"}), 0) << err.str();
  ASSERT_EQ(Run({"prefs", "get", "SaveData.corrupt"}), 0);
  // The exact comparison holds because out no longer has the autoplay lines; prefs get adds the
  // newline.
  EXPECT_EQ(out.str(), "not json {\n");
  ASSERT_EQ(Run({"prefs", "get", "SaveData"}), 0);
  EXPECT_EQ(out.str(), std::string(kFirstRunRecord) + "\n");
}

TEST_F(AutoplayTest, SameSeedSameOutput)
{
  ASSERT_EQ(Run({"autoplay", "--levels", "0", "--seed", "5"}), 0);
  // Copied now, because the next Run replaces what out holds.
  const std::string first = out.str();
  // The first run stored a save. Left in place, it would give the second run a different starting
  // point.
  std::filesystem::remove_all(dir);
  ASSERT_EQ(Run({"autoplay", "--levels", "0", "--seed", "5"}), 0);
  EXPECT_EQ(out.str(), first);
}

TEST_F(AutoplayTest, BadContentStopsTheStartNamingTheFile)
{
  const auto content = dir / "content";
  std::filesystem::create_directories(content / "levels");
  // The temporary stream closes at the end of the statement, so the text is on disk before Run
  // reads it.
  std::ofstream(content / "game.json") << "{ this is not json";
  EXPECT_EQ(Run({"autoplay", "--levels", "0", "--content", content.string()}), 1);
  EXPECT_NE(err.str().find("game.json"), std::string::npos) << err.str();
  EXPECT_EQ(Run({"validate", content.string()}), 1);
  EXPECT_NE(err.str().find("game.json"), std::string::npos) << err.str();
}

TEST_F(AutoplayTest, ShippedContentValidates)
{
  // Exit code 0 means no errors, but it does not rule out warnings: the unbuilt-stage test below
  // gets 0 from validate along with a warning.
  EXPECT_EQ(Run({"validate"}), 0) << err.str();
}

TEST_F(AutoplayTest, ThreeLevelsPlayTheSameWayTwiceAndArePaidWithPlainClaims)
// 500 to start, 3 x 200 claimed; the first floor's levels 1, 3 and 5 bought for 100, 200 and 300
// coins, levels 2, 4 and 6 with the one video the bot watches each visit.
{
  ASSERT_EQ(Run({"autoplay", "--levels", "3", "--seed", "1"}), 0) << err.str() << out.str();
  const std::string first = out.str();
  // Each text is searched from the start, so this shows that the lines are there, not their order.
  for (const char* line :
       {"level 1 (id 55): finished", "level 2 (id 57): finished", "level 3 (id 60): finished",
        "stage LanceCutGameplayStage finished", "stage SewWoundGameplayStage finished"})
    EXPECT_NE(first.find(line), std::string::npos) << line << "\n" << first;
  ASSERT_EQ(Run({"prefs", "get", "SaveData"}), 0);
  const std::string save = out.str();
  // The trailing commas keep a longer number from matching, such as 5000 for 500. Currency ends
  // where it began because 500 + 600 claimed - 600 spent = 500; the 6 is the first floor's six
  // levels bought.
  for (const char* field :
       {"\"playedLevelCount\":3,", "\"currentLevelIndex\":3,", "\"currency\":500,",
        "\"playedLevelIds\":[55,57,60]", "\"hospitalFloorUpgrades\":[6,0,"})
    EXPECT_NE(save.find(field), std::string::npos) << field << "\n" << save;

  // Without this the second run would go on from the stored currentLevelIndex 3 instead of
  // replaying the first three levels.
  std::filesystem::remove_all(dir);
  ASSERT_EQ(Run({"autoplay", "--levels", "3", "--seed", "1"}), 0) << err.str();
  EXPECT_EQ(out.str(), first) << "same seed, same content, empty data dir: the same lines";
}

TEST_F(AutoplayTest, ALevelOverItsFrameBudgetNamesTheLevelAndTheStage)
{
  // 300 frames must run out while the first level is in its sewing stage, since the message names
  // the stage reached. A change to that level's length or stages may call for another number, here
  // and in the expected text.
  EXPECT_EQ(Run({"autoplay", "--levels", "1", "--max-frames", "300"}), 1);
  EXPECT_NE(err.str().find("level 1 (id 55), state Gameplay, stage SewWoundGameplayStage did not "
                           "finish within 300 frames"),
            std::string::npos)
      << err.str();
}

// A small fixture catalogue: the shipped content with one level of its own (55), in test mode,
// whose test level (id 1000) sews one wound; `stages` replaces its one stage name, e.g. with two.
class UnbuiltStageTest : public AutoplayTest
{
protected:
  // The text in stages is pasted in as raw JSON for one name field, inside that stage's braces. To
  // make two stages it closes the first object and opens a second, which takes over the original
  // closing brace.
  std::filesystem::path Catalogue(const std::string& stages)
  {
    const auto content = dir / "content";
    // The recursive copy creates content itself but not its parent, and the callers have just
    // deleted dir.
    std::filesystem::create_directories(dir);
    std::filesystem::copy(STITCHWORKS_SOURCE_DIR "/content/data", content,
                          std::filesystem::copy_options::recursive);
    for (const auto& level : std::filesystem::directory_iterator(content / "levels"))
      if (level.path().filename() != "level_055.json")
        std::filesystem::remove(level.path());
    Replace(content / "game.json", "\"isTestLevel\": false", "\"isTestLevel\": true");
    Replace(content / "test_level.json", "\"stageTypeName\": \"SewWoundGameplayStage\"", stages);
    return content;
  }
  // Changes the first match only. A missing text fails the test, so an edit cannot silently do
  // nothing when the shipped content is reworded. ASSERT_NE needs a function returning void and
  // leaves just this one, so the caller still carries on.
  static void Replace(const std::filesystem::path& file, const std::string& from,
                      const std::string& to)
  {
    std::ifstream in(file);
    // The whole file is read before the output stream below opens it, because opening it for
    // writing empties it.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << file;
    text.replace(at, from.size(), to);
    std::ofstream(file) << text;
  }
};

// A level naming a stage the game does not have is never paid as played: autoplay names the level
// and the stage and fails, whether the gameplay keeps a built stage or not; validate warns and the
// content still starts.
TEST_F(UnbuiltStageTest, AutoplayFailsNamingLevelAndStageAndValidateWarns)
{
  struct Case
  {
    const char* name;
    std::string stages;
    std::string missing;
    int index; // of the missing stage in the gameplay
  };
  // In the first case the built stage takes place 0 and the missing one place 1. In the other two
  // the missing name is the sole stage, at place 0.
  const Case cases[] = {
      {"beside a built stage",
       "\"stageTypeName\": \"SewWoundGameplayStage\"}, {\"stageTypeName\": \"DrainStage\"",
       "DrainStage", 1},
      {"alone", "\"stageTypeName\": \"DrainStage\"", "DrainStage", 0},
      {"a name of no stage", "\"stageTypeName\": \"Sewing\"", "Sewing", 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Clears the save and the previous case's content together; the copy in Catalogue would fail
    // on files that already exist.
    std::filesystem::remove_all(dir);
    const auto content = Catalogue(c.stages);

    EXPECT_EQ(Run({"autoplay", "--levels", "1", "--content", content.string()}), 1) << out.str();
    EXPECT_NE(err.str().find("level 1 (id 1000), state Gameplay did not finish: the level names "
                             "stages the game does not have (" +
                             c.missing + ")"),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("stitchworks: content warning: test_level.json"), std::string::npos)
        << err.str();
    // Must come before the prefs get below, which replaces the autoplay output in out.
    EXPECT_EQ(out.str().find("level 1 (id 1000): finished"), std::string::npos) << out.str();
    ASSERT_EQ(Run({"prefs", "get", "SaveData"}), 0);
    // Before it pressed Play the bot bought the first floor's levels 1 and 3 (100 and 200) and
    // watched a video for level 2.
    EXPECT_NE(out.str().find("\"currency\":200,"), std::string::npos) << "not paid: " << out.str();

    EXPECT_EQ(Run({"validate", content.string()}), 0) << err.str();
    // For the first case the path reads gameplayStages[0].gameplayStageData[1].stageTypeName,
    // followed by "DrainStage".
    EXPECT_NE(err.str().find("warning: test_level.json: gameplayStages[0].gameplayStageData[" +
                             std::to_string(c.index) + "].stageTypeName: \"" + c.missing +
                             "\" is not a stage the game has"),
              std::string::npos)
        << err.str();
    EXPECT_NE(out.str().find("1 warning(s)"), std::string::npos) << out.str();
  }
}

// The levels with glass picking, started from a save at their place in the built-in play order,
// play every stage from touches, by hand (the built-in way) and with the pliers (each level
// naming that way in a copy of the content).
class PickingLevelsTest : public UnbuiltStageTest
{
};

TEST_F(PickingLevelsTest, PlayEveryStageInBothWays)
{
  struct Case
  {
    int id;
    int index; // in the built-in play order
  };
  // Places count from 0: a first-run save, at index 0, plays id 55, so index 6 is the seventh
  // level in the order. An index that no longer leads to its id fails on the "level 1 (id ...)"
  // line below.
  const Case cases[] = {{4, 18}, {12, 26}, {20, 34}, {64, 6}};
  for (const char* way : {"WithHand", "WithTool"})
    for (const Case& c : cases)
    {
      SCOPED_TRACE(std::string(way) + ", level " + std::to_string(c.id));
      std::filesystem::remove_all(dir);
      const auto content = dir / "content";
      std::filesystem::create_directories(dir);
      std::filesystem::copy(STITCHWORKS_SOURCE_DIR "/content/data", content,
                            std::filesystem::copy_options::recursive);
      char file[32];
      // Pads the id to three digits, so 4 gives levels/level_004.json, 21 characters and well
      // within the buffer.
      std::snprintf(file, sizeof file, "levels/level_%03d.json", c.id);
      // Slips the new field in right after the opening brace; its trailing comma joins it to the
      // fields already there.
      Replace(content / file, "\"levelTemplate\": {",
              std::string("\"levelTemplate\": {\"objectPickType\": \"") + way + "\",");
      std::string record = kFirstRunRecord;
      // Replaces the key together with its one-digit value, so for level 4 "currentLevelIndex":0
      // becomes "currentLevelIndex":18.
      for (const std::string& key :
           {std::string("\"lastPlayedLevelIndex\":"), std::string("\"currentLevelIndex\":")})
        record.replace(record.find(key + "0"), key.size() + 1, key + std::to_string(c.index));
      ASSERT_EQ(Run({"prefs", "set", "SaveData", record}), 0) << err.str();

      ASSERT_EQ(Run({"autoplay", "--levels", "1", "--content", content.string()}), 0)
          << err.str() << out.str();
      // The number after "level" counts the levels of this run, not the place in the play order,
      // so it is 1 even when starting from index 34.
      for (const std::string& line : {std::string("stage GlassPickingGameplayStage finished"),
                                      std::string("stage SewWoundGameplayStage finished"),
                                      "level 1 (id " + std::to_string(c.id) + "): finished"})
        EXPECT_NE(out.str().find(line), std::string::npos) << line << "\n" << out.str();
    }
}

// Each level with a skin or bone stage, played from a save at its place in the built-in play
// order, plays every stage it names from touches.
TEST_F(AutoplayTest, TheSkinAndBoneLevelsPlayEveryStageFromTouches)
{
  struct Case
  {
    int id;
    int playOrderIndex;
    std::vector<std::string> stages; // in the order they finish
  };
  // The names must be spelled as the output prints them; some end in GameplayStage and others,
  // such as Injection, do not.
  const Case cases[] = {
      {5, 19, {"ShaveGameplayStage", "LanceCutGameplayStage", "SewWoundGameplayStage"}},
      {8, 22, {"InfectionCleaning", "Injection"}},
      {13, 27, {"ShaveGameplayStage", "LanceCutGameplayStage", "SewWoundGameplayStage"}},
      {16, 30, {"InfectionCleaning", "Injection"}},
      {56, 3, {"ShaveGameplayStage", "LanceCutGameplayStage", "InfectionCleaning", "Injection"}},
      {58,
       10,
       {"InfectionCleaning", "Injection", "LanceCutGameplayStage", "SewWoundGameplayStage"}},
      {65, 9, {"ShaveGameplayStage", "CleanUpGameplayStage", "SewWoundGameplayStage"}},
      {6, 20, {"BoneSwap", "SewWoundGameplayStage"}},
      {7, 21, {"BoneRepair", "SewWoundGameplayStage"}},
      {14, 28, {"BoneSwap", "SewWoundGameplayStage"}},
      {15, 29, {"BoneRepair", "SewWoundGameplayStage"}},
      {59, 8, {"BoneSwap", "SewWoundGameplayStage"}},
      {61, 4, {"BoneRepair", "CleanUpGameplayStage", "SewWoundGameplayStage"}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE("level " + std::to_string(c.id));
    std::filesystem::remove_all(dir);
    std::string save = kFirstRunRecord;
    const std::string index = "\"currentLevelIndex\":0";
    // Changing currentLevelIndex is enough to choose the level; lastPlayedLevelIndex stays 0 here.
    save.replace(save.find(index), index.size(),
                 "\"currentLevelIndex\":" + std::to_string(c.playOrderIndex));
    ASSERT_EQ(Run({"prefs", "set", "SaveData", save}), 0);
    ASSERT_EQ(Run({"autoplay", "--levels", "1"}), 0) << err.str();
    const std::string lines = out.str();
    EXPECT_NE(lines.find("level 1 (id " + std::to_string(c.id) + "): finished"), std::string::npos)
        << lines;
    size_t at = 0;
    for (const std::string& stage : c.stages)
    {
      // Searching on from the previous match is what checks the order. The search resumes at the
      // match itself, so a list must not name the same stage twice in a row.
      at = lines.find(": stage " + stage + " finished", at);
      ASSERT_NE(at, std::string::npos) << stage << " in order\n" << lines;
      // Takes the first "progress" after the stage's name and compares 13 characters, the length
      // of "progress 1.00", so a stage that ended only partly done fails.
      EXPECT_EQ(lines.substr(lines.find("progress", at), 13), "progress 1.00") << stage;
    }
  }
}
