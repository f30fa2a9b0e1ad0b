#include "engine/core/Log.h"
#include "support/CommandFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace
{
class CheatingBotsTest : public CommandFixture
{
protected:
  // The shipped content with only the given level files, each change (file, from, to) made.
  struct Change
  {
    const char* file;
    const char* from;
    const char* to;
  };
  std::filesystem::path Planted(const char* name, std::initializer_list<const char*> levels,
                                std::initializer_list<Change> changes)
  {
    const auto content = dir.parent_path() / name;
    std::filesystem::remove_all(content);
    std::filesystem::copy(STITCHWORKS_SOURCE_DIR "/content/data", content,
                          std::filesystem::copy_options::recursive);
    for (const auto& level : std::filesystem::directory_iterator(content / "levels"))
      if (std::find_if(levels.begin(), levels.end(),
                       [&](const char* keep)
                       { return level.path().filename() == keep; }) == levels.end())
        std::filesystem::remove(level.path());
    for (const Change& change : changes)
    {
      const auto file = content / change.file;
      std::ifstream in(file);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const size_t at = text.find(change.from);
      EXPECT_NE(at, std::string::npos) << change.from << " in " << file;
      if (at != std::string::npos)
        text.replace(at, std::string(change.from).size(), change.to);
      std::ofstream(file) << text;
    }
    return content;
  }
  // A shaver so wide that it shaves the whole area where it rests: the stage finishes untouched.
  std::filesystem::path Cheatable()
  {
    return Planted(
        "cheatable", {"level_055.json", "level_056.json"},
        {{"stages/ShaveGameplayStage.json", "\"shaveRadius\": 0.018", "\"shaveRadius\": 0.5"}});
  }
  // The camera so far off that the wound is a speck no lance finds.
  std::filesystem::path Stuck()
  {
    return Planted(
        "stuck", {"level_055.json"},
        {{"levels/level_055.json", "\"cameraDistance\": 0.55", "\"cameraDistance\": 40"}});
  }
  // The camera looks beside the wound: no person sees where to cut.
  std::filesystem::path WoundOffScreen()
  {
    return Planted("offscreen", {"level_055.json"},
                   {{"levels/level_055.json", "\"cameraOffset\": [\n      0.0,",
                     "\"cameraOffset\": [\n      1.0,"}});
  }

  // The operating table (with the patient and the camera over it) moved to the room's left wall:
  // the bone tray, which slides in at the view's left edge, comes to stand behind the wall.
  std::filesystem::path TrayBehindTheRoom()
  {
    return Planted(
        "behind", {"level_006.json"},
        {{"room.json", "\"position\": [0.0, 0.0, 0.0],", "\"position\": [-0.4, 0.0, 0.0],"},
         {"room.json", "\"floorSize\": [8.0, 8.0]", "\"floorSize\": [0.84, 8.0]"}});
  }

  engine::LogCapture log;
};
} // namespace

// Neither a bot that never touches nor one tapping at random points finishes a stage in the
// minute each stage gets (the transplant stage, which has no gesture, aside); after it the normal
// bot plays the stage, so every level of the play order gets its turn.
TEST_F(CheatingBotsTest, IdleAndTapFinishNoStageOverThePlayOrder)
{
  for (const char* bot : {"idle", "tap"})
  {
    SCOPED_TRACE(bot);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(Run({"autoplay", "--levels", "35", "--bot", bot}), 0) << err.str();
    EXPECT_NE(out.str().find("autoplay: 35 level(s) finished"), std::string::npos) << out.str();
    EXPECT_EQ(err.str().find("without its gesture"), std::string::npos) << err.str();
  }
}

TEST_F(CheatingBotsTest, AStageFinishedWithoutItsGestureFailsTheRunNamingLevelAndStage)
{
  const auto content = Cheatable();
  for (const char* bot : {"idle", "tap"})
  {
    SCOPED_TRACE(bot);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(Run({"autoplay", "--levels", "2", "--bot", bot, "--content", content.string()}), 1);
    EXPECT_NE(err.str().find("level 2 (id 56), stage ShaveGameplayStage finished after"),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("without its gesture (bot " + std::string(bot) + ")"),
              std::string::npos)
        << err.str();
    // The run still played every level.
    EXPECT_NE(out.str().find("autoplay: 2 level(s) finished"), std::string::npos) << out.str();
  }
  std::filesystem::remove_all(dir);
  EXPECT_EQ(Run({"autoplay", "--levels", "2", "--content", content.string()}), 0) << err.str();
}

// Switching tools at any moment (mid-gesture, holding an object, while the tray leaves) and back
// must leave every stage finishable, finished once and counted once on the gameplay panel.
TEST_F(CheatingBotsTest, SwitchingToolsKeepsEveryLevelFinishableAndCountedOnce)
{
  for (const char* seed : {"1", "2", "3"})
  {
    SCOPED_TRACE(seed);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(Run({"autoplay", "--levels", "35", "--bot", "switch", "--seed", seed}), 0)
        << err.str();
    EXPECT_NE(out.str().find("autoplay: 35 level(s) finished"), std::string::npos) << out.str();
  }
}

TEST_F(CheatingBotsTest, ValidatePlayReportsStuckCheatableAndUnseenLevelsNamingTheFile)
{
  struct Case
  {
    const char* name;
    std::filesystem::path content;
    std::string line;
  };
  const Case cases[] = {
      {"stuck", Stuck(),
       "levels/level_055.json: level 1 (id 55), state Gameplay, stage LanceCutGameplayStage did "
       "not finish within"},
      {"cheatable", Cheatable(),
       "levels/level_056.json: level 2 (id 56), stage ShaveGameplayStage finished after"},
      {"off screen", WoundOffScreen(),
       "levels/level_055.json: level 1 (id 55), state Gameplay, stage LanceCutGameplayStage: the "
       "wound is off screen when a touch begins"},
      {"off the glass", WoundOffScreen(),
       "levels/level_055.json: level 1 (id 55), state Gameplay, stage LanceCutGameplayStage: a "
       "touch aimed at ("},
      {"behind the room", TrayBehindTheRoom(),
       "levels/level_006.json: level 1 (id 6), state Gameplay, stage BoneSwap: the tray is hidden "
       "behind the room (ThemeWallLeft) when a touch begins"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run({"validate", "--play", c.content.string()}), 1);
    EXPECT_NE(err.str().find(c.line), std::string::npos) << err.str();
  }
}

TEST_F(CheatingBotsTest, ValidatePlayPassesTheShippedContent)
{
  EXPECT_EQ(Run({"validate", "--play"}), 0) << err.str();
  EXPECT_NE(out.str().find("plays through"), std::string::npos) << out.str();
}

// A finger cannot leave the glass: the bot's touch at a wound beside the view is held at the
// screen's edge, the run says so, and the cut the level needed a touch off the screen for is
// not made.
TEST_F(CheatingBotsTest, ATouchAimedOffTheScreenIsHeldAtItsEdgeAndNamed)
{
  EXPECT_EQ(Run({"autoplay", "--levels", "1", "--max-frames", "3000", "--content",
                 WoundOffScreen().string()}),
            1);
  EXPECT_TRUE(log.Contains("stage LanceCutGameplayStage: a touch aimed at ("));
  EXPECT_TRUE(log.Contains("screen, was held at its edge (0, "));
  EXPECT_NE(err.str().find("stage LanceCutGameplayStage did not finish within 3000 frames"),
            std::string::npos)
      << err.str();
}
