#include "app/Autoplay.h"

#include "app/AutoplayBot.h"
#include "app/CrashSwitches.h"
#include "app/GameStart.h"
#include "content/GameSceneBuilder.h"
#include "content/SdkStart.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouchSource.h"
#include "game/core/GameState.h"
#include "game/flow/GameManager.h"
#include "vela/http/RequestRunner.h"

#include <ostream>

namespace app
{
namespace
{
// Start-up (loading wait included) must reach the menu within this many frames.
constexpr long kStartupFrameBudget = 60L * 60L;
// A level (menu, camera flights, every stage, the claim) must finish within this many frames
// unless --max-frames says otherwise: ten minutes of play.
constexpr long kLevelFrameBudget = 60L * 60L * 10L;
} // namespace

int RunAutoplay(const Options& options, std::ostream& out, std::ostream& err)
{
  ArmCrashSwitches(options, out);
  content::GameScene game = BuildGameForRun(options, err);
  if (!game.ok())
    return 1;

  engine::Scene& scene = *game.scene;
  auto& touches = scene.System<engine::Input>().UseSource<engine::ScriptedTouchSource>();
  AutoplayBot bot(game, touches, out, options.levels, options.consent);
  const long levelBudget = options.maxFrames > 0 ? options.maxFrames : kLevelFrameBudget;

  long frames = 0;
  while (game.gameManager->CurrentGameState() != GameState::Menu)
  {
    if (frames >= kStartupFrameBudget)
    {
      err << "stitchworks autoplay: the start-up did not reach Menu within " << kStartupFrameBudget
          << " frames (state " << ToString(game.gameManager->CurrentGameState()) << ")\n";
      return 1;
    }
    bot.Frame();
    scene.Step();
    ++frames;
    CrashAtFrame(options, frames, out);
    // Frames run faster than real time here: the SDK's start-up requests (the consent check
    // above all) get the time a phone's loading screen gives them, so the dialog comes at the
    // start as it would on a phone.
    if (vela::RequestRunner* runner = vela::RequestRunner::Registered();
        runner && runner->InFlight() > 0)
      runner->WaitForActivity(20);
  }

  long menuFrames = 0;
  while (!bot.Done())
  {
    if (!bot.Blocker().empty())
    {
      err << "stitchworks autoplay: " << bot.Where() << " did not finish: " << bot.Blocker()
          << "\n";
      return 1;
    }
    if (bot.LevelFrames() >= levelBudget)
    {
      err << "stitchworks autoplay: " << bot.Where() << " did not finish within " << levelBudget
          << " frames\n";
      return 1;
    }
    bot.Frame();
    scene.Step();
    ++frames;
    CrashAtFrame(options, frames, out);
    menuFrames = bot.LevelFrames() == 0 ? menuFrames + 1 : 0;
    if (menuFrames > kStartupFrameBudget)
    {
      err << "stitchworks autoplay: " << bot.Where() << " never started within "
          << kStartupFrameBudget << " frames in the menu\n";
      return 1;
    }
  }
  // The SDK's last requests get their answers before the run ends (at most about 5 s).
  content::FinishSdkRequests(scene, 250);
  out << "autoplay: " << bot.LevelsFinished() << " level(s) finished in " << frames << " frames"
      << std::endl;
  return 0;
}

} // namespace app
