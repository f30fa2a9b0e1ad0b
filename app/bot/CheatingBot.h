#pragma once

#include "app/CommandLine.h"
#include "app/bot/StageBot.h"

#include <cstdint>
#include <random>

class GameplayController;

namespace app
{

// The part of a stage that the bots trying to cheat play instead of the normal stage bot.
//   idle    never touches the stage for its first kCheatFrames frames;
//   tap     taps at seeded random points of the screen a few times a second for as long;
//   switch  while the normal bot plays, presses another tool button of the gameplay panel at
//           seeded moments (a finger down mid-gesture or holding an object, the stage's progress
//           full while the tray leaves, any other moment), waits, and presses the stage's own
//           button again; the stage bot then begins the stage again.
// After its minute an idle or tap stage is the normal bot's, so the level goes on through the
// game's own flow and every stage of every level gets its minute.
class CheatingBot
{
public:
  // A minute of game time per stage.
  static constexpr long kCheatFrames = 60L * 60L;

  CheatingBot(BotKind kind, uint64_t seed);

  // A new stage begins (not a restart after a switch back).
  void StageStarted();
  // Called each frame of a running stage, `stageFrames` after its start, before the stage bot.
  // True when this bot took the frame and the stage bot must not play it.
  bool Frame(const StageBotContext& context, GameplayController& controller, long stageFrames,
             float progress);
  // The stage is still in its cheating minute: a finish now came without the stage's gesture.
  bool Cheating(long stageFrames) const;
  // Once after a switch back: the stage restarted, its bot has to begin again.
  bool TakeRestart();

private:
  enum class Moment
  {
    FingerDown,
    ProgressFull,
    Any,
  };
  enum class Phase
  {
    Waiting,
    Away,
    Back,
  };
  bool SwitchFrame(const StageBotContext& context, GameplayController& controller, long stageFrames,
                   float progress);
  bool PressTool(const StageBotContext& context, int stageIndex);
  void PlanNext(long stageFrames);
  long Between(long low, long high);

  BotKind _kind;
  std::mt19937_64 _random;
  Phase _phase = Phase::Waiting;
  Moment _moment = Moment::Any;
  long _nextAt = 0;
  long _phaseFrames = 0;
  int _switches = 0;
  int _homeIndex = -1;
  bool _restart = false;
};

} // namespace app
