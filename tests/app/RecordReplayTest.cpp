#include "engine/core/Log.h"
#include "support/CommandFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace
{
// The game's own lines of a run: what the bot says of its own presses (the hospital's buttons)
// is the bot's, and a replay has no bot.
std::string GameLines(const std::string& out)
{
  std::istringstream in(out);
  std::string kept;
  for (std::string line; std::getline(in, line);)
    if (!line.starts_with("hospital: "))
      kept += line + "\n";
  return kept;
}

class RecordReplayTest : public CommandFixture
{
protected:
  std::filesystem::path record = dir.parent_path() / "run.record";
  engine::LogCapture log;

  std::string Save()
  {
    EXPECT_EQ(Run({"prefs", "get", "SaveData"}), 0) << err.str();
    return out.str();
  }
};
} // namespace

TEST_F(RecordReplayTest, ARecordedBotRunReplaysToTheSameSaveAndLines)
{
  ASSERT_EQ(Run({"autoplay", "--levels", "3", "--seed", "7", "--record", record.string()}), 0)
      << err.str();
  const std::string lines = GameLines(out.str());
  const std::string save = Save();

  std::filesystem::remove_all(dir);
  // The record's seed counts, not the command line's.
  ASSERT_EQ(Run({"autoplay", "--replay", record.string(), "--seed", "1"}), 0) << err.str();
  EXPECT_EQ(GameLines(out.str()), lines);
  EXPECT_EQ(Save(), save);
}

// The SDK is on with every service refusing at once (the fixture's settings): its answers come
// at the same frames on a replay. A run without the SDK replays without it, though the replay's
// command line does not say so.
TEST_F(RecordReplayTest, TheSdkRunsAsRecordedAndARunOffTheNetworkReplays)
{
  for (const bool withoutSdk : {false, true})
  {
    SCOPED_TRACE(withoutSdk ? "without the SDK" : "with the SDK, its services refusing");
    std::filesystem::remove_all(dir);
    std::vector<std::string> args{"autoplay", "--levels", "2", "--record", record.string()};
    if (withoutSdk)
      args.push_back("--without-sdk");
    ASSERT_EQ(Run(args), 0) << err.str();
    const std::string lines = GameLines(out.str());
    const std::string save = Save();
    std::ifstream in(record);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find(withoutSdk ? "\nsdk off\n" : "\nsdk on\n"), std::string::npos) << text;

    std::filesystem::remove_all(dir);
    ASSERT_EQ(Run({"autoplay", "--replay", record.string()}), 0) << err.str();
    EXPECT_EQ(GameLines(out.str()), lines);
    EXPECT_EQ(Save(), save);
  }
}

TEST_F(RecordReplayTest, ARecordOfOtherContentIsRefusedNamingTheDifference)
{
  ASSERT_EQ(Run({"autoplay", "--levels", "0", "--record", record.string()}), 0) << err.str();
  const auto content = dir.parent_path() / "content";
  std::filesystem::copy(STITCHWORKS_SOURCE_DIR "/content/data", content,
                        std::filesystem::copy_options::recursive);
  std::ofstream(content / "levels" / "level_055.json", std::ios::app) << "\n";
  std::filesystem::remove(content / "levels" / "level_057.json");
  std::ofstream(content / "levels" / "level_999.json") << "{}";

  EXPECT_EQ(Run({"autoplay", "--replay", record.string(), "--content", content.string()}), 2);
  for (const char* difference :
       {"levels/level_055.json differs", "levels/level_057.json is missing",
        "levels/level_999.json is not in the recorded content"})
    EXPECT_NE(err.str().find(difference), std::string::npos) << difference << "\n" << err.str();
}

TEST_F(RecordReplayTest, ADamagedRecordIsRefusedNamingFileAndLine)
{
  ASSERT_EQ(Run({"autoplay", "--levels", "0", "--record", record.string()}), 0) << err.str();
  // The record's header, without its end line.
  std::ifstream in(record);
  std::string good;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("end ", 0) != 0)
      good += line + "\n";
  const size_t lines = static_cast<size_t>(std::count(good.begin(), good.end(), '\n'));
  struct Case
  {
    const char* name;
    std::string text;
    std::string where;
  };
  const Case cases[] = {
      {"not a record", "hello\n", ":1: not a stitchworks record"},
      {"empty", "", ": empty file"},
      {"a touch cut short", good + "touch 12 0 Began 10\n",
       ":" + std::to_string(lines + 1) + ": a touch wants"},
      {"a phase of no touch", good + "touch 12 0 Pressed 1 2 0 0\n",
       ":" + std::to_string(lines + 1) + ": a touch wants"},
      {"frames out of order", good + "touch 12 0 Began 1 2 0 0\ntouch 11 0 Ended 1 2 0 0\n",
       ":" + std::to_string(lines + 2) + ": a touch wants"},
      {"an unknown line", "stitchworks-record 1\nseed x\n", ":2: unknown or malformed line"},
  };
  const auto damaged = dir.parent_path() / "damaged.record";
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::ofstream(damaged, std::ios::trunc) << c.text;
    EXPECT_EQ(Run({"autoplay", "--replay", damaged.string()}), 2);
    EXPECT_NE(err.str().find(damaged.string() + c.where), std::string::npos) << err.str();
  }
}
