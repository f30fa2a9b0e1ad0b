#include "app/Replay.h"

#include "app/DataDir.h"
#include "app/GameStart.h"
#include "app/InputRecord.h"
#include "app/bot/AutoplayBot.h"
#include "content/SdkStart.h"
#include "engine/input/Input.h"
#include "engine/input/RecordingTouchSource.h"
#include "engine/input/ScriptedTouchSource.h"
#include "game/flow/GameManager.h"
#include "platform/ads/AdMediation.h"
#include "vela/http/RequestRunner.h"

#include <ostream>

namespace app
{

int RunReplay(const Options& options, std::ostream& out, std::ostream& err)
{
  InputRecord record;
  std::string error;
  if (!ReadInputRecord(options.replayFile, record, error))
  {
    err << "stitchworks autoplay: --replay: " << error << "\n";
    return 2;
  }
  const std::filesystem::path contentDir = ResolveContentDir(options);
  const std::string difference = ContentDifference(record.content, HashContent(contentDir));
  if (!difference.empty())
  {
    err << "stitchworks autoplay: --replay: " << options.replayFile.string()
        << " was recorded on other content than " << contentDir.string() << ": " << difference
        << "\n";
    return 2;
  }
  Options run = options;
  // The SDK as recorded: a run recorded without it replays without it, whatever this command
  // line says.
  run.withoutSdk = record.withoutSdk;
  run.seed = record.seed;
  run.levels = record.levels;
  run.adSwitches = record.adSwitches;
  // A record that holds the SDK's transfers replays them: nothing goes on the network. An older
  // one, without them, lets the SDK reach what the settings name.
  std::shared_ptr<ReplayJournal> journal;
  NetworkTapScope tap;
  if (record.networkRecorded && !record.withoutSdk)
  {
    journal = std::make_shared<ReplayJournal>(std::move(record.transfers));
    tap.Set(journal);
  }
  auto stopped = [&](const std::string& what)
  {
    err << "stitchworks autoplay: --replay: " << options.replayFile.string()
        << ": the replay left the record: " << what << "\n";
    return 1;
  };
  content::GameScene game = BuildGameForRun(run, err);
  if (!game.ok())
    return 1;
  SeedSdkRetries(run.seed);

  engine::Scene& scene = *game.scene;
  scene.System<engine::Input>().UseSource<engine::ReplayTouchSource>(std::move(record.touches));
  // The bot only follows the game for its lines; the record plays.
  engine::ScriptedTouchSource unused;
  AutoplayBot observer(game, unused, out, run.levels);
  auto& ads = scene.System<platform::AdMediation>();
  size_t nextClose = 0;
  bool started = false;
  for (long frame = 0; frame < record.frames; ++frame)
  {
    for (; nextClose < record.adCloses.size() && record.adCloses[nextClose] == frame; ++nextClose)
      if (ads.showing())
        ads.CloseShowing();
    observer.Observe();
    // The start-up gives the SDK's requests the time the recorded run gave them.
    const bool starting = !started && game.gameManager->CurrentGameState() != GameState::Menu;
    started = !starting;
    scene.Step();
    if (starting)
      if (vela::RequestRunner* runner = vela::RequestRunner::Registered())
        runner->WaitForActivity(20);
    if (journal && !journal->Mismatch().empty())
      return stopped(journal->Mismatch());
  }
  content::FinishSdkRequests(scene, 250);
  if (journal && !journal->Mismatch().empty())
    return stopped(journal->Mismatch());
  if (journal && !journal->Unstarted().empty())
    return stopped(journal->Unstarted());
  out << "autoplay: " << observer.LevelsFinished() << " level(s) finished in " << record.frames
      << " frames" << std::endl;
  return 0;
}

} // namespace app
