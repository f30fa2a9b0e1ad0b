#include "app/frontend/WindowProcess.h"
#include "support/RefusingPort.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// A player's run recorded in the window (on a virtual display) replays headless to the same save,
// with the SDK as the run had it: on with its services refusing, or off.
namespace
{
class WindowReplayTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
#ifndef STITCHWORKS_HAS_WINDOW
    GTEST_SKIP() << "configured without the window (STITCHWORKS_BUILD_FRONTEND off)";
#endif
    dir = std::filesystem::temp_directory_path() /
          ("stitchworks-window-replay-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string error;
    ASSERT_TRUE(display.Start("600x800x24", error)) << error;
  }
  void TearDown() override
  {
    if (!HasFailure())
      std::filesystem::remove_all(dir);
  }

  // The program on the data dir `dir/data`: in the window (on the display), or headless.
  window_test::ProgramRun Run(std::vector<std::string> args, bool onDisplay)
  {
    args.push_back("--data-dir");
    args.push_back((dir / "data").string());
    std::vector<std::string> environment =
        window_test::WindowEnvironment(onDisplay ? display.display() : "");
    if (!onDisplay)
    {
      environment.front() = "DISPLAY";
      environment.push_back("SDL_VIDEODRIVER=x11");
    }
    environment.push_back("WAYLAND_DISPLAY");
    return window_test::RunProgram(std::string(STITCHWORKS_BIN_DIR) + "/stitchworks", args,
                                   environment, dir);
  }
  std::string Save()
  {
    const window_test::ProgramRun run = Run({"prefs", "get", "SaveData"}, false);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
  }

  std::filesystem::path dir;
  window_test::VirtualDisplay display;
};
} // namespace

TEST_F(WindowReplayTest, AWindowRunReplaysHeadlessToTheSameSaveWithTheSdkAsRecorded)
{
  const std::string settings = testsupport::RefusedSdkSettings().string();
  struct Case
  {
    const char* name;
    std::vector<std::string> sdk; // the window run's SDK switches
    const char* header;
  };
  for (const Case& c : {Case{"SDK on, services refusing", {"--settings", settings}, "\nsdk on\n"},
                        Case{"without the SDK", {"--without-sdk"}, "\nsdk off\n"}})
  {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir / "data");
    const auto record = dir / "window.record";
    std::vector<std::string> args{"play", "--record", record.string(), "--max-frames", "400"};
    args.insert(args.end(), c.sdk.begin(), c.sdk.end());
    const window_test::ProgramRun run = Run(args, true);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string save = Save();
    EXPECT_NE(save.find("\"playedLevelCount\""), std::string::npos) << save;
    std::ifstream in(record);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find(c.header), std::string::npos) << text;

    // The replay names no SDK switch of its own: the record's holds.
    std::filesystem::remove_all(dir / "data");
    const window_test::ProgramRun replay =
        Run({"autoplay", "--replay", record.string(), "--settings", settings}, false);
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(Save(), save);
  }
}
