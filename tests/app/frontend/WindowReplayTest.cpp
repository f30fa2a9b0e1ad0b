#include "app/frontend/Viewport.h"
#include "app/frontend/WindowProcess.h"
#include "content/GameSceneBuilder.h"
#include "engine/core/Object.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameManager.h"
#include "support/RefusingPort.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// A player's run recorded in the window (on a virtual display) replays headless to the same save,
// with the SDK as the run had it: on with its services refusing, or off; and so does a run the
// mouse played, pressed and dragged through the X server with xdotool.
namespace
{
// The game's own lines of a run: its state changes, which the window and a replay both print.
std::string StateLines(const std::string& out)
{
  std::istringstream in(out);
  std::string kept;
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("frame ") && line.find(": state ") != std::string::npos)
      kept += line + "\n";
  return kept;
}

std::string ReadFile(const std::filesystem::path& path)
{
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Where the menu's buttons lie on the phone screen (720 x 1280, y up), as the game lays them out.
struct MenuButtons
{
  engine::Vec2 disclaimerClose;
  engine::Vec2 play;
};

MenuButtons LayOutMenu()
{
  content::GameScene game = content::BuildGameScene(content::GameSceneSettings{});
  EXPECT_TRUE(game.ok());
  game.scene->System<engine::Screen>().SetResolution(720, 1280);
  for (int i = 0; i < 600 && game.gameManager->CurrentGameState() != GameState::Menu; ++i)
    game.scene->Step();
  EXPECT_EQ(game.gameManager->CurrentGameState(), GameState::Menu);
  const auto centre = [](const engine::ui::Button& button)
  { return button.GetComponent<engine::ui::RectTransform>()->ScreenRect().center(); };
  return {centre(*game.ui.disclaimerCloseButton), centre(*game.ui.playButton)};
}

// The first executable `name` on the PATH; empty when there is none.
std::string FindProgram(const std::string& name)
{
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string d; std::getline(dirs, d, ':');)
  {
    const std::filesystem::path candidate = std::filesystem::path(d.empty() ? "." : d) / name;
    if (access(candidate.c_str(), X_OK) == 0)
      return candidate.string();
  }
  return "";
}

// Waits (looking every 50 ms, for at most `seconds`) until the file `path` holds `text`.
bool WaitForText(const std::filesystem::path& path, const std::string& text, int seconds)
{
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (ReadFile(path).find(text) == std::string::npos)
  {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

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
    xdotool = FindProgram("xdotool");
  }
  void TearDown() override
  {
    if (!HasFailure())
      std::filesystem::remove_all(dir);
  }

  // The program on the data dir `dir/data`: in the window (on the display), or headless.
  window_test::ProgramRun Run(std::vector<std::string> args, bool onDisplay)
  {
    return window_test::AwaitProgram(Start(std::move(args), onDisplay));
  }
  window_test::StartedProgram Start(std::vector<std::string> args, bool onDisplay)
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
    return window_test::StartProgram(std::string(STITCHWORKS_BIN_DIR) + "/stitchworks", args,
                                     environment, dir);
  }
  // xdotool (found by SetUp) with `args` on the display; its output, empty when it failed.
  std::string Xdotool(const std::vector<std::string>& args)
  {
    const window_test::ProgramRun run =
        window_test::RunProgram(xdotool, args, {"DISPLAY=" + display.display()}, dir, "xdotool-");
    EXPECT_EQ(run.exitCode, 0) << "xdotool failed: " << run.err;
    return run.exitCode == 0 ? run.out : "";
  }
  std::string Save()
  {
    const window_test::ProgramRun run = Run({"prefs", "get", "SaveData"}, false);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
  }

  std::filesystem::path dir;
  window_test::VirtualDisplay display;
  std::string xdotool; // its path, empty when it is not installed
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

namespace
{
// A program that is killed when the test leaves before it ended.
struct KillOnExit
{
  pid_t pid;
  ~KillOnExit()
  {
    if (pid <= 0)
      return;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
  }
};

// The first level's wound on the phone screen (y up) once its lance stage has begun, as a
// screenshot of the window shows it: the lance waits at its lower end.
constexpr engine::Vec2 kWoundLowerEnd{344.0f, 476.0f};
constexpr engine::Vec2 kWoundUpperEnd{371.0f, 752.0f};
} // namespace

// A player's touches in the window, driven through the X server as a mouse would: OK on the
// disclaimer and Play in the menu, then a cut along the first stage's wound and back. The replay
// feeds the same touches in the same frames, so it ends in the same save with the same states.
TEST_F(WindowReplayTest, APlayersTouchesInTheWindowReplayHeadlessToTheSameRun)
{
  if (xdotool.empty())
    GTEST_SKIP() << "xdotool is not installed (Debian package xdotool, which scripts/setup "
                    "installs): nothing else moves the mouse on the virtual display";
  const MenuButtons menu = LayOutMenu();
  const std::string settings = testsupport::RefusedSdkSettings().string();
  const auto record = dir / "window.record";
  // The frame bound only ends a run whose Escape got lost.
  const window_test::StartedProgram window = Start(
      {"play", "--record", record.string(), "--settings", settings, "--max-frames", "5000"}, true);
  KillOnExit guard{window.pid};
  ASSERT_TRUE(WaitForText(window.out, "-> Menu", 60)) << ReadFile(window.out);
  const std::string id = Xdotool({"search", "--sync", "--name", "^stitchworks$"});
  ASSERT_FALSE(id.empty());
  const std::string windowId = id.substr(0, id.find('\n'));
  std::istringstream geometry(Xdotool({"getwindowgeometry", "--shell", windowId}));
  engine::Vec2 size{0.0f};
  for (std::string line; std::getline(geometry, line);)
  {
    if (line.starts_with("WIDTH="))
      size.x = std::stof(line.substr(6));
    if (line.starts_with("HEIGHT="))
      size.y = std::stof(line.substr(7));
  }
  ASSERT_GT(size.x * size.y, 0.0f) << "no window geometry";
  const app::Viewport viewport(size, {720.0f, 1280.0f});
  // A move of the mouse to a screen point, as xdotool's words.
  const auto moveTo = [&](engine::Vec2 screenPoint)
  {
    const engine::Vec2 p = viewport.ScreenToWindow(screenPoint);
    return std::vector<std::string>{"mousemove", "--window", windowId,
                                    std::to_string(static_cast<int>(p.x)),
                                    std::to_string(static_cast<int>(p.y))};
  };
  const auto tap = [&](engine::Vec2 screenPoint)
  {
    std::vector<std::string> words = moveTo(screenPoint);
    words.insert(words.end(), {"mousedown", "1", "sleep", "0.1", "mouseup", "1", "sleep", "1"});
    return words;
  };
  // A drag from `from` to `to` in small steps, held still at both ends.
  const auto drag = [&](engine::Vec2 from, engine::Vec2 to)
  {
    std::vector<std::string> words = moveTo(from);
    words.insert(words.end(), {"mousedown", "1", "sleep", "0.3"});
    constexpr int kSteps = 30;
    for (int i = 1; i <= kSteps; ++i)
    {
      const std::vector<std::string> step =
          moveTo(from + (to - from) * (static_cast<float>(i) / kSteps));
      words.insert(words.end(), step.begin(), step.end());
      words.insert(words.end(), {"sleep", "0.1"});
    }
    words.insert(words.end(), {"sleep", "0.5", "mouseup", "1", "sleep", "1"});
    return words;
  };

  // The disclaimer may still be fading in when the menu begins: a second try taps both again.
  bool playing = false;
  for (int attempt = 0; attempt < 2 && !playing; ++attempt)
  {
    std::vector<std::string> words = tap(menu.disclaimerClose);
    const std::vector<std::string> play = tap(menu.play);
    words.insert(words.end(), play.begin(), play.end());
    Xdotool(words);
    ASSERT_FALSE(HasFailure());
    // The camera flies from the hospital to the patient before the level's stage begins.
    playing = WaitForText(window.out, "Menu -> Gameplay", 45);
  }
  ASSERT_TRUE(playing) << "Play was not taken:\n" << ReadFile(window.out);
  std::vector<std::string> words{"sleep", "1"};
  for (const auto& [from, to] :
       {std::pair{kWoundLowerEnd, kWoundUpperEnd}, std::pair{kWoundUpperEnd, kWoundLowerEnd}})
  {
    const std::vector<std::string> cut = drag(from, to);
    words.insert(words.end(), cut.begin(), cut.end());
  }
  words.insert(words.end(), {"key", "Escape"});
  Xdotool(words);
  ASSERT_FALSE(HasFailure());
  const window_test::ProgramRun run = window_test::AwaitProgram(window);
  guard.pid = -1;
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string lines = StateLines(run.out);
  EXPECT_NE(lines.find("Menu -> Gameplay"), std::string::npos) << lines;
  const std::string save = Save();

  // The record holds the player's touches: presses, drags and lifts of the mouse.
  const std::string text = ReadFile(record);
  for (const char* phase : {" Began ", " Moved ", " Ended "})
  {
    size_t count = 0;
    for (size_t at = text.find(phase); at != std::string::npos; at = text.find(phase, at + 1))
      ++count;
    EXPECT_GE(count, 3u) << "touch lines of phase" << phase;
  }

  std::filesystem::remove_all(dir / "data");
  const window_test::ProgramRun replay =
      Run({"autoplay", "--replay", record.string(), "--settings", settings}, false);
  ASSERT_EQ(replay.exitCode, 0) << replay.err;
  EXPECT_EQ(StateLines(replay.out), lines);
  EXPECT_EQ(Save(), save);
}
