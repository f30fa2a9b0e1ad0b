#pragma once

#include "app/bot/CheatingBot.h"
#include "app/bot/ConsentBot.h"
#include "app/bot/HospitalBot.h"
#include "app/bot/StageBot.h"
#include "content/GameSceneBuilder.h"
#include "engine/core/Event.h"
#include "game/core/GameState.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
class ScriptedTouchSource;
namespace ui
{
class Button;
}
} // namespace engine
class BaseGameplayStage;
class LevelData;

namespace app
{

// Plays the game as a person would: waits for the loading panel, upgrades the hospital's floors
// and opens the gifts it is given (HospitalBot), presses Play once it is shown, performs every
// stage with touches through its stage bot, claims the coins and goes on. Every fourth level it
// presses the multiplier and watches the video to its end (a payout also restarts the ads'
// cool-down); when no video comes, or it paid nothing, it takes the plain claim. It reads
// only what a player sees (the UI, the scene through the game camera, the running stage's tool
// and progress) and acts only through the touch source.
//
// Frame() is called once per frame before the scene steps. Lines go to `out`: one per state
// change and per finished stage, and a summary per finished level with the coins the claim paid.
class AutoplayBot
{
public:
  // `consent` is how the bot answers the SDK's consent dialog when it appears.
  AutoplayBot(content::GameScene& game, engine::ScriptedTouchSource& touches, std::ostream& out,
              int levels, ConsentAnswer consent = ConsentAnswer::Accept);
  // A bot of another kind (idle, tap, switch) with its seed for its random moments.
  AutoplayBot(content::GameScene& game, engine::ScriptedTouchSource& touches, std::ostream& out,
              int levels, ConsentAnswer consent, BotKind kind, uint64_t seed);
  AutoplayBot(const AutoplayBot&) = delete;
  AutoplayBot& operator=(const AutoplayBot&) = delete;
  ~AutoplayBot();

  void Frame();
  // Also name each object a stage needs (NeededObjectsUnseen) that is off screen or hidden
  // behind the room when one of the stage's touches begins.
  void CheckSight(bool check) { _checkSight = check; }
  // Instead of Frame when something else plays (a record played back): follows the running
  // stage for the lines, and touches nothing.
  void Observe();

  int LevelsFinished() const { return _levelsFinished; }
  bool Done() const { return _levelsFinished >= _levels; }
  // Frames spent on the level being played (from Play to the claim).
  long LevelFrames() const;
  // What the bot is waiting for, for a budget message: "level 2 (id 57), stage X".
  std::string Where() const;
  // Set when the level cannot be played through (a stage it names is not built, or has no bot):
  // the run fails.
  const std::string& Blocker() const { return _blocker; }
  // What went wrong that did not stop the run, one line each: a stage finished without its
  // gesture, a stage reported finished twice, a level whose finished stages do not add up.
  const std::vector<std::string>& Findings() const { return _findings; }

private:
  void OnStateChanged(GameState oldState, GameState newState);
  void NoteStagesNotBuilt(const LevelData& data);
  void OnStageFinished(BaseGameplayStage& stage);
  bool TapWhenReady(engine::ui::Button* button);
  void PlayStage();
  void FollowStage(BaseGameplayStage& stage);
  void CheckFinish(BaseGameplayStage& stage, long frames);

  content::GameScene& _game;
  engine::ScriptedTouchSource& _touches;
  std::ostream& _out;
  int _levels;
  int _levelsFinished = 0;
  engine::Connections _connections;
  ConsentBot _consentBot;
  HospitalBot _hospitalBot;

  GameState _state = GameState::None;
  bool _playPressed = false;
  bool _claimPressed = false;
  bool _multiplierTried = false;
  int _coinsAtFinish = 0;
  int _waitFrames = 0; // frames to let pass after a tap before looking again
  long _levelStartFrame = -1;
  int _levelId = 0;
  int _levelStages = 0;
  std::string _blocker;

  engine::Ref<BaseGameplayStage> _botStage;
  std::unique_ptr<StageBot> _bot;
  long _stageStartFrame = 0;
  float _lastProgress = 0.0f;

  std::unique_ptr<CheatingBot> _cheat; // null for the normal bot
  std::string _botName = "normal";
  // The stages finished in this level, with the index of the gameplay they finished in.
  std::vector<std::pair<int, const BaseGameplayStage*>> _finishedThisLevel;
  bool _counterOff = false;
  bool _checkSight = false;
  bool _wasDown = false;
  std::vector<std::string> _offScreen; // unseen objects named already in this stage
  std::vector<std::string> _findings;
};

} // namespace app
