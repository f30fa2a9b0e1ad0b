#include "app/Autoplay.h"

#include "app/CrashSwitches.h"
#include "app/DataDir.h"
#include "app/GameStart.h"
#include "app/InputRecord.h"
#include "app/Replay.h"
#include "app/bot/AutoplayBot.h"
#include "app/bot/CheatingBot.h"
#include "content/GameSceneBuilder.h"
#include "content/SdkStart.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/RecordingTouchSource.h"
#include "engine/input/ScriptedTouchSource.h"
#include "game/core/GameState.h"
#include "game/flow/GameManager.h"
#include "platform/ads/AdMediation.h"
#include "vela/http/RequestRunner.h"

#include <optional>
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
  if (!options.replayFile.empty())
    return RunReplay(options, out, err);
  ArmCrashSwitches(options, out);
  // The record is opened before the game is built: the SDK's first transfers go into it.
  NetworkTapScope tap;
  OpenedRecord opened = OpenRunRecord(options, "autoplay", tap, err);
  if (!opened.ok)
    return 2;
  std::shared_ptr<InputRecordWriter> record = std::move(opened.record);
  content::GameScene game = BuildGameForRun(options, err);
  if (!game.ok())
    return 1;
  if (record)
    SeedSdkRetries(options.seed);

  engine::Scene& scene = *game.scene;
  auto& input = scene.System<engine::Input>();
  engine::ScriptedTouchSource* source = nullptr;
  if (record)
  {
    auto& recording = input.UseSource<engine::RecordingTouchSource>(
        std::make_unique<engine::ScriptedTouchSource>(),
        [&record](long frame, const std::vector<engine::Touch>& t) { record->Touches(frame, t); });
    source = static_cast<engine::ScriptedTouchSource*>(&recording.inner());
  }
  else
    source = &input.UseSource<engine::ScriptedTouchSource>();
  auto& touches = *source;
  AutoplayBot bot(game, touches, out, options.levels, options.consent, options.botKind,
                  options.seed);
  bot.CheckSight(options.checkSight);
  long levelBudget = options.maxFrames > 0 ? options.maxFrames : kLevelFrameBudget;
  // The cheating bots have each stage for a minute before the normal bot plays it.
  if (options.botKind == BotKind::Idle || options.botKind == BotKind::Tap)
    levelBudget += options.maxFrames > 0 ? 0 : 20 * CheatingBot::kCheatFrames;

  long frames = 0;
  // The bot's frame; a press of a full-screen ad's close button goes into the record.
  auto botFrame = [&]
  {
    const bool adShown = static_cast<bool>(scene.System<platform::AdMediation>().showing());
    bot.Frame();
    if (record && adShown && !scene.System<platform::AdMediation>().showing())
      record->AdClose(frames);
  };
  while (game.gameManager->CurrentGameState() != GameState::Menu)
  {
    if (frames >= kStartupFrameBudget)
    {
      err << "stitchworks autoplay: the start-up did not reach Menu within " << kStartupFrameBudget
          << " frames (state " << ToString(game.gameManager->CurrentGameState()) << ")\n";
      return 1;
    }
    botFrame();
    scene.Step();
    ++frames;
    CrashAtFrame(options, frames, out);
    // Frames run faster than real time here: the SDK's start-up requests (the consent check
    // above all) get the time a phone's loading screen gives them, so the dialog comes at the
    // start as it would on a phone. Only a request still on the network is waited for: one whose
    // connection was refused is over, and waiting for it would only add time.
    if (vela::RequestRunner* runner = vela::RequestRunner::Registered())
      runner->WaitForActivity(20);
  }

  // What the bot found on the way, also when the run stops short: it may say why.
  auto reportFindings = [&]
  {
    for (const std::string& finding : bot.Findings())
      err << "stitchworks autoplay: " << finding << "\n";
  };
  long menuFrames = 0;
  while (!bot.Done())
  {
    if (!bot.Blocker().empty())
    {
      reportFindings();
      err << "stitchworks autoplay: " << bot.Where() << " did not finish: " << bot.Blocker()
          << "\n";
      return 1;
    }
    if (bot.LevelFrames() >= levelBudget)
    {
      reportFindings();
      err << "stitchworks autoplay: " << bot.Where() << " did not finish within " << levelBudget
          << " frames\n";
      return 1;
    }
    botFrame();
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
  if (record)
    record->EndRun(frames);
  // The SDK's last requests get their answers before the run ends (at most about 5 s).
  content::FinishSdkRequests(scene, 250);
  out << "autoplay: " << bot.LevelsFinished() << " level(s) finished in " << frames << " frames"
      << std::endl;
  reportFindings();
  return bot.Findings().empty() ? 0 : 1;
}

} // namespace app
