/*
 * Reads the stages' JSON settings, checks the errors given for spoilt files, and checks that good
 * values arrive in the stages built from them. The fixture works on a temporary copy of the
 * shipped files: a test edits or deletes one, and ReadStageSettings then runs over the copy and
 * returns its complaints as text. The last two tests instead compare the stages in a StageScene
 * with the settings that scene holds. The edits search for exact text, so changing a value or its
 * spacing in a shipped file can mean changing the case table too.
 */
#include "content/StageSettingsLoader.h"

#include "content/ToolLook.h"
#include "game/stages/InfectionCleaning.h"
#include "game/stages/InfectionCleaningSettings.h"
#include "game/stages/Injection.h"
#include "game/stages/InjectionSettings.h"
#include "game/stages/ShaveGameplayStage.h"
#include "game/stages/ShaveSettings.h"
#include "game/stages/StageTestScene.h"
#include "platform/spline/TubeGenerator.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace
{
namespace fs = std::filesystem;

class StageSettingsLoaderTest : public ::testing::Test
{
protected:
  // The test framework calls this before each test, and the tests that loop over files call it
  // again themselves for every round.
  void SetUp() override
  {
    // fs::copy_file without options fails when its target already exists, so a second call would
    // throw if the old copy were still there.
    fs::remove_all(dir); // a test may ask for a fresh copy again
    fs::create_directories(dir / "stages");
    // layers.json lies in this directory as well, so the copy has its own layer names and a test
    // can spoil those too.
    for (const auto& entry : fs::directory_iterator(stage_test::ContentDir() / "stages"))
      fs::copy_file(entry.path(), dir / "stages" / entry.path().filename());
  }
  // Replaces the first occurrence of `from` in a stage file.
  void Edit(const char* file, const std::string& from, const std::string& to)
  {
    const fs::path path = dir / "stages" / file;
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find(from);
    // A failed assert leaves only this function. The calling test carries on with the unedited
    // file, but is already marked as failed.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    // The whole text is in memory by now, so the file can be truncated and written anew. The
    // unnamed stream closes here, before the settings are read back.
    std::ofstream(path) << text;
  }
  std::vector<std::string> Errors()
  {
    content::StageSettings settings;
    std::vector<content::ContentError> errors;
    content::ReadStageSettings(dir, settings, errors);
    std::vector<std::string> out;
    for (const auto& e : errors)
      out.push_back(e.ToString());
    return out;
  }

  // Must stay above `dir`: members are initialized in the order of their declaration, and `dir`
  // takes its path from this one.
  testsupport::TempDir _temp{"stitchworks-stage-settings"};
  fs::path dir = _temp.path();
};

TEST_F(StageSettingsLoaderTest, TheShippedSettingsLoadAndNameTheirLayers)
{
  content::StageSettings s;
  std::vector<content::ContentError> errors;
  content::ReadStageSettings(stage_test::ContentDir(), s, errors);
  // The streamed message is evaluated only when the assert fails, that is when there is at least
  // one error, so front() is never called on an empty list.
  ASSERT_TRUE(errors.empty()) << errors.front().ToString();
  // A mask is written in the file as a list of layer names. Here it is rebuilt from the number
  // that the name stands for, so the check holds if the layers are renumbered.
  EXPECT_EQ(s.Of<LanceCutSettings>().characterLayer, engine::LayerMask::Of({s.Layer("Character")}));
  EXPECT_EQ(s.Of<SewWoundSettings>().stapleTypeStitch.woundLayer,
            engine::LayerMask::Of({s.Layer("Wound")}));
  // An unknown layer name gives -1, which cannot be mistaken for a layer, as those run from 0 to
  // 31.
  EXPECT_EQ(s.Layer("Nowhere"), -1);
  EXPECT_GT(s.Of<LanceCutSettings>().lanceSpeed, 0.0f);
  EXPECT_FALSE(s.IdentityOf("SewWoundGameplayStage").toolData.toolName.empty());
  EXPECT_GT(s.Of<SewWoundSettings>().autoSewWithSpline.yarnRadius, 0.0f);
  EXPECT_GT(s.Of<SewWoundSettings>().stapleTypeStitch.stapleWidth, 0.0f);
}

// Each row makes one replacement in a fresh copy and expects one particular error among those
// reported.
TEST_F(StageSettingsLoaderTest, EveryProblemIsNamedByFileAndField)
{
  struct Case
  {
    const char* file;
    // `from` has to occur in the file, and its first occurrence is the one replaced. `expected` is
    // only the start of the message, so a row may stop early, as the one that breaks the JSON
    // does: it pins the file name but not the parser's wording.
    std::string from, to, expected;
  };
  // Some rows sit on a limit or depend on another file. "#FFFF8000" has a blue of hex 80, which is
  // 128, and is refused because blue must be above 128. The misspelt "lanceOfset" appears twice
  // because one typo gives two errors, a missing field and an unknown one. The bone rows quote
  // layer numbers: dropping "CleanBoneOnTray" asks for layer 15 and adding "DirtyBoneOnTray"
  // objects to layer 12, so renumbering layers.json changes these texts.
  const Case cases[] = {
      {"LanceCutGameplayStage.json", "\"lanceSpeed\": 12.0", "\"lanceSpeed\": \"fast\"",
       "stages/LanceCutGameplayStage.json: lanceSpeed: expected a number, found a string"},
      {"LanceCutGameplayStage.json", "\"lanceSpeed\": 12.0", "\"lanceSpeed\": 0",
       "stages/LanceCutGameplayStage.json: lanceSpeed: must be above 0, found 0"},
      {"LanceCutGameplayStage.json", "\"moveAreaLayer\": [\"MoveArea\"]",
       "\"moveAreaLayer\": [\"Floor\"]",
       "stages/LanceCutGameplayStage.json: moveAreaLayer[0]: \"Floor\" is not a layer of "
       "layers.json"},
      {"LanceCutGameplayStage.json", "\"lanceOffset\"", "\"lanceOfset\"",
       "stages/LanceCutGameplayStage.json: lanceOffset: missing"},
      {"LanceCutGameplayStage.json", "\"lanceOffset\"", "\"lanceOfset\"",
       "stages/LanceCutGameplayStage.json: lanceOfset: unknown field"},
      {"SewWoundGameplayStage.json", "\"rotationTolerance\": 25.0", "\"rotationTolerance\": 120",
       "stages/SewWoundGameplayStage.json: stapleTypeStitch.rotationTolerance: must lie between 0 "
       "and 90, found 120"},
      {"SewWoundGameplayStage.json", "\"toolName\": \"Needle\"", "\"toolName\": 3",
       "stages/SewWoundGameplayStage.json: toolData.toolName: expected a string, found an integer"},
      {"SewWoundGameplayStage.json", "\"needleOffset\": [0.0, 0.0, 0.0]",
       "\"needleOffset\": [0.0, 0.0]",
       "stages/SewWoundGameplayStage.json: autoSewWithSpline.needleOffset: expected an array of 3 "
       "numbers, found an array"},
      {"layers.json", "\"Wound\": 10", "\"Wound\": 40",
       "stages/layers.json: Wound: must be a layer number from 0 to 31"},
      {"SewWoundGameplayStage.json", "{", "[", "stages/SewWoundGameplayStage.json: "},
      {"GlassPickingGameplayStage.json", "\"expandMaxTreshold\": 0.06",
       "\"expandMaxTreshold\": 0.01",
       "stages/GlassPickingGameplayStage.json: objectPickingWithTool.expandMaxTreshold: must not "
       "be "
       "below expandMinTreshold"},
      {"GlassPickingGameplayStage.json", "\"trayLayerMask\": [\"Tray\"]",
       "\"trayLayerMask\": [\"Plate\"]",
       "stages/GlassPickingGameplayStage.json: objectPickingWithTool.trayLayerMask[0]: \"Plate\" "
       "is "
       "not a layer of layers.json"},
      {"GlassPickingGameplayStage.json", "\"traySize\": [0.2, 0.012, 0.28]",
       "\"traySize\": [0.2, 0.0, 0.28]",
       "stages/GlassPickingGameplayStage.json: traySize: every side must be above 0"},
      {"GlassPickingGameplayStage.json", "\"snapRange\": 0.025", "\"snapRange\": -1",
       "stages/GlassPickingGameplayStage.json: objectPickingWithTool.snapRange: must be above 0"},
      {"CleanUpGameplayStage.json", "\"dirtLayer\": [\"Dirt\"]", "\"dirtLayer\": [\"Mud\"]",
       "stages/CleanUpGameplayStage.json: dirtLayer[0]: \"Mud\" is not a layer of layers.json"},
      {"CleanUpGameplayStage.json", "\"#FFFFFF00\"", "\"#FFFF8000\"",
       "stages/CleanUpGameplayStage.json: decal.color: its blue must be above 128"},
      {"CleanUpGameplayStage.json", "\"hapticInterval\": 0.1", "\"hapticInterval\": -1",
       "stages/CleanUpGameplayStage.json: hapticInterval: must lie between 0 and 10"},
      {"SewWoundGameplayStage.json", "\"stapleWidth\": 0.002", "\"stapleWidth\": 0",
       "stages/SewWoundGameplayStage.json: stapleTypeStitch.stapleWidth: must lie between"},
      {"ShaveGameplayStage.json", "\"shaveRadius\": 0.018", "\"shaveRadius\": 0",
       "stages/ShaveGameplayStage.json: shaveRadius: must lie between"},
      {"ShaveGameplayStage.json", "\"shaveAreaLayer\": [\"Character\"]",
       "\"shaveAreaLayer\": [\"Skin\"]",
       "stages/ShaveGameplayStage.json: shaveAreaLayer[0]: \"Skin\" is not a layer of layers.json"},
      {"InfectionCleaning.json", "\"suctionRadius\": 0.015", "\"suctionRadius\": -1",
       "stages/InfectionCleaning.json: suctionRadius: must lie between"},
      {"InfectionCleaning.json", "\"suckLength\": 0.5", "\"suckLength\": 5",
       "stages/InfectionCleaning.json: suckLength: must lie between"},
      {"InfectionCleaning.json", "\"cleanerOffset\": [0.0, 0.0, 0.0],", "",
       "stages/InfectionCleaning.json: cleanerOffset: missing"},
      {"Injection.json", "\"pusherResistance\": 0.1", "\"pusherResistance\": 0",
       "stages/Injection.json: pusherResistance: must be above 0, found 0"},
      {"BoneSwap.json", "\"CleanBoneOnTray\"]", "\"CleanBoneOnTray\", \"DirtyBoneOnTray\"]",
       "stages/BoneSwap.json: boneLayer: must leave out layer 12"},
      {"BoneRepair.json", "[\"Bone\", \"CleanBoneOnTray\"]", "[\"Bone\"]",
       "stages/BoneRepair.json: boneLayer: must include layer 15"},
      {"BoneRepair.json", "[\"Bone\", \"CleanBoneOnTray\"]", "[\"Default\", \"CleanBoneOnTray\"]",
       "stages/BoneRepair.json: boneLayer: must leave out layer 0"},
      {"BoneSwap.json", "\"traySize\": [0.16, 0.008, 0.3]", "\"traySize\": [0.16, 0, 0.3]",
       "stages/BoneSwap.json: traySize: every side must be above 0"},
      {"BoneSwap.json", "\"snapRange\": 0.015", "\"snapRange\": -1",
       "stages/BoneSwap.json: snapRange: must lie between 0 and 1"},
  };
  for (const Case& c : cases)
  {
    // Adds the expected text to any failure inside this round, including one raised in Edit, so
    // the row can be told from the others.
    SCOPED_TRACE(c.expected);
    // Restores every file, so that the edit of the previous row cannot add errors to this one.
    SetUp();
    Edit(c.file, c.from, c.to);
    const auto errors = Errors();
    // Other errors may stand beside the expected one, so any position in the list will do. rfind
    // at position 0 makes this a prefix test.
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                            [&](const std::string& e) { return e.rfind(c.expected, 0) == 0; }))
        << (errors.empty() ? "no errors" : errors.front());
  }
}

// A missing file gives exactly one error, not a further one for each field it would have held.
TEST_F(StageSettingsLoaderTest, AMissingFileIsNamed)
{
  for (const char* file : {"LanceCutGameplayStage.json", "ShaveGameplayStage.json",
                           "InfectionCleaning.json", "Injection.json"})
  {
    SetUp();
    fs::remove(dir / "stages" / file);
    const auto errors = Errors();
    // Has to be an assert, because the next line indexes the first error.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], std::string("stages/") + file + ": missing file");
  }
}

// These three stages are built here by type, each from the same settings object, and then compared
// with it.
TEST_F(StageSettingsLoaderTest, ShavingCleaningAndInjectionSettingsReachTheirStages)
{
  stage_test::StageScene world;
  const content::StageSettings& s = world.settings;
  const auto* shave = content::BuildStage<ShaveGameplayStage>(*world.scene, nullptr, s);
  const auto* cleaning = content::BuildStage<InfectionCleaning>(*world.scene, nullptr, s);
  const auto* injection = content::BuildStage<Injection>(*world.scene, nullptr, s);
  // The checks below dereference all three pointers, so the test has to stop here if one is null.
  ASSERT_TRUE(shave && cleaning && injection);
  EXPECT_EQ(shave->settings.shaveAreaLayer, engine::LayerMask::Of({s.Layer("Character")}));
  EXPECT_FLOAT_EQ(shave->settings.shaveRadius, s.Of<ShaveSettings>().shaveRadius);
  // The tool's name and the stage's id are looked up by the stage's type name, whereas the tuning
  // values are looked up by their settings type. Both routes need a check.
  EXPECT_EQ(shave->toolData.toolName, s.IdentityOf("ShaveGameplayStage").toolData.toolName);
  EXPECT_EQ(cleaning->settings.infectionLayer, engine::LayerMask::Of({s.Layer("Infection")}));
  EXPECT_FLOAT_EQ(cleaning->settings.suctionRadius,
                  s.Of<InfectionCleaningSettings>().suctionRadius);
  EXPECT_EQ(cleaning->stageId, s.IdentityOf("InfectionCleaning").stageId);
  EXPECT_FLOAT_EQ(injection->settings.pusherResistance, s.Of<InjectionSettings>().pusherResistance);
  EXPECT_EQ(injection->settings.moveAreaLayer, engine::LayerMask::Of({s.Layer("MoveArea")}));
}

// StageScene has already built these stages, so the test only compares what they hold, down to the
// parts nested inside the sewing stage.
TEST_F(StageSettingsLoaderTest, SettingsReachTheStages)
{
  stage_test::StageScene world;
  const content::StageSettings& s = world.settings;
  EXPECT_EQ(world.lanceCut->stageId, s.IdentityOf("LanceCutGameplayStage").stageId);
  EXPECT_EQ(world.lanceCut->settings.moveAreaLayer, s.Of<LanceCutSettings>().moveAreaLayer);
  EXPECT_EQ(world.sewWound->toolData.toolName,
            s.IdentityOf("SewWoundGameplayStage").toolData.toolName);
  EXPECT_FLOAT_EQ(world.sewWound->stapleTypeStitch->settings.successPercentage,
                  s.Of<SewWoundSettings>().stapleTypeStitch.successPercentage);
  EXPECT_EQ(world.sewWound->autoSewWithSpline->settings.moveAreaLayer,
            s.Of<SewWoundSettings>().autoSewWithSpline.moveAreaLayer);
  // The tool templates take their looks from the same settings.
  engine::Object& yarn =
      world.sewWound->autoSewWithSpline->sewingPartTemplate.Instantiate(*world.scene, nullptr);
  // The yarn radius is passed on unchanged, unlike the staple's width below, which is a diameter.
  EXPECT_FLOAT_EQ(yarn.GetComponent<platform::TubeGenerator>()->radius,
                  s.Of<SewWoundSettings>().autoSewWithSpline.yarnRadius);
  engine::Object& staple =
      world.sewWound->stapleTypeStitch->staplePartTemplate.Instantiate(*world.scene, nullptr);
  // The setting is the full width of the wire and the look holds its radius: a width of 0.002 has
  // to give a radius of 0.001.
  EXPECT_FLOAT_EQ(staple.GetComponent<content::StapleLook>()->wireRadius * 2.0f,
                  s.Of<SewWoundSettings>().stapleTypeStitch.stapleWidth);
}

} // namespace
