// The real window under a virtual X display: the bot plays a level in it while screenshots are
// taken, and the pictures are checked for what a player would at least see.

#include "app/frontend/Viewport.h"
#include "app/frontend/WindowProcess.h"
#include "support/RefusingPort.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#ifdef STITCHWORKS_HAS_WINDOW
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#endif

namespace
{

#ifdef STITCHWORKS_HAS_WINDOW
constexpr int kShotEvery = 50;
// The first visit to the hospital (two coin upgrades and a video) keeps the menu to about frame
// 1600; the first stage is played after that.
constexpr int kLastShot = 2200;

struct Picture
{
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
};

std::optional<Picture> Load(const std::filesystem::path& path)
{
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
  if (!data)
    return std::nullopt;
  p.rgb.assign(data, data + static_cast<size_t>(p.width) * p.height * 3);
  stbi_image_free(data);
  return p;
}

// A picture with something on it: many colours and a real spread of brightness, not one fill.
void ExpectNotBlank(const Picture& p, const std::string& what)
{
  std::set<int> colours;
  double sum = 0.0, squares = 0.0;
  const size_t pixels = p.rgb.size() / 3;
  for (size_t i = 0; i < pixels; ++i)
  {
    const unsigned char* c = &p.rgb[i * 3];
    colours.insert((c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3));
    const double luma = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
    sum += luma;
    squares += luma * luma;
  }
  const double mean = sum / static_cast<double>(pixels);
  const double spread =
      std::sqrt(std::max(0.0, squares / static_cast<double>(pixels) - mean * mean));
  EXPECT_GT(colours.size(), 50u) << what << " has almost no colours";
  EXPECT_GT(spread, 12.0) << what << " is nearly one flat brightness";
}

// Mean difference per channel, 0..255.
double Difference(const Picture& a, const Picture& b)
{
  if (a.rgb.size() != b.rgb.size())
    return 255.0;
  double total = 0.0;
  for (size_t i = 0; i < a.rgb.size(); ++i)
    total += std::abs(static_cast<int>(a.rgb[i]) - static_cast<int>(b.rgb[i]));
  return total / static_cast<double>(a.rgb.size());
}

// The run's "frame N: state A -> B" and "frame N: stage X finished in ..." lines, as
// "state A -> B" and "stage X finished" to their frame numbers.
std::map<std::string, long> Milestones(const std::string& out)
{
  std::map<std::string, long> frames;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
  {
    const size_t colon = line.find(": ");
    if (!line.starts_with("frame ") || colon == std::string::npos)
      continue;
    std::string what = line.substr(colon + 2);
    if (what.starts_with("stage ") && what.find(" finished") != std::string::npos)
      what = what.substr(0, what.find(" finished") + 9);
    else if (!what.starts_with("state "))
      continue;
    frames.emplace(what, std::atol(line.c_str() + 6));
  }
  return frames;
}

// The first screenshot frame strictly inside (from, to).
std::optional<long> ShotBetween(long from, long to)
{
  for (long f = kShotEvery; f <= kLastShot; f += kShotEvery)
    if (f > from && f < to)
      return f;
  return std::nullopt;
}
#endif

class WindowSmokeTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
#ifndef STITCHWORKS_HAS_WINDOW
    GTEST_SKIP() << "configured without the window (STITCHWORKS_BUILD_FRONTEND off)";
#endif
    dir = std::filesystem::temp_directory_path() /
          ("stitchworks-window-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // A small desktop, so the window must scale the phone screen down to fit.
    std::string error;
    ASSERT_TRUE(display.Start("600x800x24", error)) << error;
  }
  void TearDown() override
  {
    if (!HasFailure())
      std::filesystem::remove_all(dir);
  }

  // The program with `args` and a fresh data dir; on the display, or with no display at all.
  // A run of the game gets the shipped SDK settings with every service refusing at once, so the
  // SDK never reaches the shipped ports.
  window_test::ProgramRun Run(std::vector<std::string> args, bool onDisplay = true)
  {
    if (args.empty() || args[0] == "play" || args[0].rfind("--", 0) == 0)
    {
      args.push_back("--settings");
      args.push_back(testsupport::RefusedSdkSettings().string());
    }
    args.push_back("--data-dir");
    args.push_back((dir / "data").string());
    std::vector<std::string> environment =
        window_test::WindowEnvironment(onDisplay ? display.display() : "");
    if (!onDisplay)
    {
      // No display of any kind, and SDL kept to X11 (not the console's own screen).
      environment.front() = "DISPLAY";
      environment.push_back("SDL_VIDEODRIVER=x11");
    }
    environment.push_back("WAYLAND_DISPLAY");
    return window_test::RunProgram(std::string(STITCHWORKS_BIN_DIR) + "/stitchworks", args,
                                   environment, dir);
  }

  std::filesystem::path dir;
  window_test::VirtualDisplay display;
};

TEST_F(WindowSmokeTest, BotPlaysALevelInTheWindowAndTheScreenshotsShowTheGame)
{
#ifdef STITCHWORKS_HAS_WINDOW
  std::vector<std::string> args{"play",   "--bot", "--levels",     "1",
                                "--seed", "1",     "--max-frames", "3000"};
  for (long f = kShotEvery; f <= kLastShot; f += kShotEvery)
  {
    args.push_back("--screenshot");
    args.push_back(std::to_string(f) + ":" + (dir / (std::to_string(f) + ".png")).string());
  }
  const window_test::ProgramRun run = Run(args);
  ASSERT_EQ(run.exitCode, 0) << run.err << "\n" << run.out;
  EXPECT_NE(run.out.find("level 1 (id "), std::string::npos) << run.out;

  const auto at = Milestones(run.out);
  for (const char* key : {"state Loading -> Menu", "state Menu -> Gameplay"})
    ASSERT_TRUE(at.count(key)) << "no line for " << key << " in\n" << run.out;
  const long menu = at.at("state Loading -> Menu");
  const long gameplay = at.at("state Menu -> Gameplay");
  long firstStageEnd = gameplay + 1000;
  for (const auto& [what, frame] : at)
    if (what.starts_with("stage ") && frame > gameplay)
      firstStageEnd = std::min(firstStageEnd, frame);
  // The camera takes two seconds to reach the wound; the stage is being played after that.
  const auto loadingShot = ShotBetween(0, menu);
  const auto menuShot = ShotBetween(menu + 10, gameplay);
  const auto stageShot = ShotBetween(gameplay + 150, firstStageEnd);
  ASSERT_TRUE(loadingShot && menuShot && stageShot)
      << "no screenshot frame falls in loading, menu (" << menu << ".." << gameplay
      << ") and stage (" << gameplay + 150 << ".." << firstStageEnd << "): take them more often";

  const engine::Vec2 expected = app::InitialWindowSize({720.0f, 1280.0f}, {600.0f, 800.0f});
  std::map<std::string, Picture> pictures;
  for (const auto& [name, frame] :
       {std::pair{"loading", *loadingShot}, {"menu", *menuShot}, {"stage", *stageShot}})
  {
    const auto path = dir / (std::to_string(frame) + ".png");
    auto picture = Load(path);
    ASSERT_TRUE(picture) << name << ": " << path << " is no PNG";
    EXPECT_EQ(picture->width, static_cast<int>(expected.x)) << name;
    EXPECT_EQ(picture->height, static_cast<int>(expected.y)) << name;
    ExpectNotBlank(*picture, name);
    pictures[name] = std::move(*picture);
  }
  EXPECT_GT(Difference(pictures["loading"], pictures["menu"]), 10.0);
  EXPECT_GT(Difference(pictures["menu"], pictures["stage"]), 10.0);
#endif
}

// Level 3 cleans the wound first: the window shows the dirt's painted texture as it changes, so
// the brown of the dirt shrinks while the cotton rubs.
TEST_F(WindowSmokeTest, TheDirtIsSeenWipedAwayWhileTheCottonRubsIt)
{
#ifdef STITCHWORKS_HAS_WINDOW
  // No coins and every floor at its last level: the bot buys no upgrade first (nor watches a
  // video for one), so the level starts when the shots expect it.
  ASSERT_EQ(Run({"prefs", "set", "SaveData",
                 R"({"currentLevelIndex":17,"currency":0,"hospitalFloorUpgrades":[9,9,6]})"},
                false)
                .exitCode,
            0);
  std::vector<std::string> args{"play", "--bot", "--levels", "1", "--max-frames", "1500"};
  constexpr long kFrom = 400, kTo = 1000, kEvery = 20;
  for (long f = kFrom; f <= kTo; f += kEvery)
  {
    args.push_back("--screenshot");
    args.push_back(std::to_string(f) + ":" + (dir / (std::to_string(f) + ".png")).string());
  }
  const window_test::ProgramRun run = Run(args);
  ASSERT_EQ(run.exitCode, 0) << run.err << "\n" << run.out;
  const auto at = Milestones(run.out);
  ASSERT_TRUE(at.count("stage CleanUpGameplayStage finished")) << run.out;
  const long end = at.at("stage CleanUpGameplayStage finished");
  // Dirt-brown pixels: red over green over blue, darker than the skin.
  auto brown = [](const Picture& p)
  {
    long count = 0;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3)
    {
      const int r = p.rgb[i], g = p.rgb[i + 1], b = p.rgb[i + 2];
      count += r < 190 && r - b > 45 && g - b > 20 ? 1 : 0;
    }
    return count;
  };
  std::vector<long> counts; // from the cotton's first rubs to the stage's end
  for (long f = kFrom; f <= kTo && f < end; f += kEvery)
    if (f > end - 180)
    {
      auto picture = Load(dir / (std::to_string(f) + ".png"));
      ASSERT_TRUE(picture) << f;
      counts.push_back(brown(*picture));
    }
  ASSERT_GE(counts.size(), 3u) << "stage ended at frame " << end;
  EXPECT_GT(counts.front(), 2000) << "the dirt is seen before it is wiped";
  EXPECT_LT(counts.back(), counts.front() / 2) << "and less of it once the cotton has rubbed";
#endif
}

TEST_F(WindowSmokeTest, NoSubcommandOpensTheWindowOnADisplayAndPlaysHeadlessWithout)
{
  const auto shot = dir / "first.png";
  window_test::ProgramRun run = Run({"--screenshot", "2:" + shot.string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(shot)) << run.out << run.err;

  run = Run({"--levels", "0"}, false);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("autoplay: 0 level(s) finished"), std::string::npos) << run.out;

  // Asked for the window where there is none: a message, no game.
  run = Run({"play", "--max-frames", "5"}, false);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("stitchworks play: cannot"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("state None -> Loading"), std::string::npos) << run.out;
}

TEST_F(WindowSmokeTest, ScreenshotOrFrameTimesThatCannotBeWrittenFailTheRunNamingThePath)
{
  // A folder cannot be made under a regular file.
  std::ofstream(dir / "file") << "x";
  const std::string badShot = (dir / "file" / "shot.png").string();
  const std::string badTimes = (dir / "file" / "times.txt").string();
  const window_test::ProgramRun run =
      Run({"play", "--screenshot", "3:" + badShot, "--frame-times", badTimes});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find(badShot), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(badTimes), std::string::npos) << run.err;
}

TEST_F(WindowSmokeTest, ScreenshotAfterTheRunsLastFrameIsAFailureNotSilence)
{
  const std::string late = (dir / "late.png").string();
  const window_test::ProgramRun run =
      Run({"play", "--max-frames", "5", "--screenshot", "2:" + (dir / "early.png").string(),
           "--screenshot", "50:" + late});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(std::filesystem::exists(dir / "early.png"));
  EXPECT_FALSE(std::filesystem::exists(late));
  EXPECT_NE(run.err.find("no screenshot " + late), std::string::npos) << run.err;
}

} // namespace

// A player's run in the window is recorded one fixed step per frame and replays headless to the
// same lines.
TEST_F(WindowSmokeTest, AWindowRunRecordedReplaysHeadlessToTheSameLines)
{
  const auto record = dir / "window.record";
  // Run gives the window its refusing SDK settings; the replay names the same file.
  const std::string settings = testsupport::RefusedSdkSettings().string();
  window_test::ProgramRun run = Run({"play", "--record", record.string(), "--max-frames", "400"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::ifstream in(record);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\nend 399\n"), std::string::npos) << text;

  std::filesystem::remove_all(dir / "data");
  const window_test::ProgramRun replay =
      Run({"autoplay", "--replay", record.string(), "--settings", settings}, false);
  ASSERT_EQ(replay.exitCode, 0) << replay.err;
  for (const char* line : {"frame 1: state None -> Loading\n", "state Loading -> Menu\n"})
  {
    EXPECT_NE(run.out.find(line), std::string::npos) << run.out;
    EXPECT_NE(replay.out.find(line), std::string::npos) << replay.out;
  }
  EXPECT_NE(replay.out.find("autoplay: 0 level(s) finished in 399 frames"), std::string::npos)
      << replay.out;
}
