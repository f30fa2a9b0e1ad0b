/*
 * Plays the game through a touch source and turns what the game reports into log lines and
 * findings. Two paths meet here: Frame() looks at the scene once per frame and picks the next
 * touch, while the handlers subscribed in the constructor record state changes, stage progress and
 * stage ends. Both rely on _botStage, the stage being followed; FollowStage sets it together with
 * the start frame and progress that later lines are measured from. Something that stops a level
 * from being played goes to _blocker, and faults the run survives collect in _findings.
 */
#include "app/bot/AutoplayBot.h"

#include "app/bot/AdBot.h"
#include "app/bot/StageSight.h"
#include "app/bot/UiTap.h"
#include "engine/core/Log.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/core/BaseGameplayStage.h"
#include "game/core/GameCamera.h"
#include "game/core/GameData.h"
#include "game/core/Level.h"
#include "game/core/LevelManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayController.h"
#include "game/stages/Wound.h"
#include "game/ui/GameplayPanel.h"
#include "platform/ads/AdMediation.h"

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <ostream>

namespace app
{
namespace
{
// A person looks for a moment before tapping again.
constexpr int kFramesAfterTap = 10;
} // namespace

AutoplayBot::AutoplayBot(content::GameScene& game, engine::ScriptedTouchSource& touches,
                         std::ostream& out, int levels, ConsentAnswer consent)
    : _game(game), _touches(touches), _out(out), _levels(levels),
      _consentBot(*game.scene, touches, out, consent), _hospitalBot(game, touches, out)
{
  // The handlers capture this, so they are tied to this one object; the class deletes its copy
  // operations.
  _connections += game.gameManager->OnGameStateChanged.Subscribe([this](GameState o, GameState n)
                                                                 { OnStateChanged(o, n); });
  for (auto& stage : game.gameplayController->gameplayStages)
  {
    if (!stage)
      continue;
    _connections +=
        stage->OnStageFinished.Subscribe([this](BaseGameplayStage& s) { OnStageFinished(s); });
    // The raw pointer serves only for comparison with the followed stage; the handler does not
    // dereference it.
    BaseGameplayStage* raw = stage.Get();
    _connections += stage->OnProgressChanged.Subscribe(
        [this, raw](float p)
        {
          // Progress reported by a stage other than the followed one is dropped, so it cannot
          // overwrite the value printed when the followed stage ends.
          if (_botStage.Get() == raw)
            _lastProgress = p;
        });
  }
}

AutoplayBot::AutoplayBot(content::GameScene& game, engine::ScriptedTouchSource& touches,
                         std::ostream& out, int levels, ConsentAnswer consent, BotKind kind,
                         uint64_t seed)
    : AutoplayBot(game, touches, out, levels, consent)
{
  _botName = ToString(kind);
  // A null _cheat is how the rest of the class recognises the normal bot, so no CheatingBot may be
  // created for that kind.
  if (kind != BotKind::Normal)
    _cheat = std::make_unique<CheatingBot>(kind, seed);
}

AutoplayBot::~AutoplayBot() = default;

long AutoplayBot::LevelFrames() const
{
  // A start frame of -1 means no level is being timed. A level begun at frame 1200 and asked about
  // at frame 1500 gives 300.
  return _levelStartFrame < 0 ? 0 : _game.scene->time().frameCount() - _levelStartFrame;
}

std::string AutoplayBot::Where() const
{
  // Levels are counted from 1 here: with one level finished, the current one reads "level 2". The
  // id is left out while it is still 0, before level data has been seen.
  std::string where = "level " + std::to_string(_levelsFinished + 1);
  if (_levelId != 0)
    where += " (id " + std::to_string(_levelId) + ")";
  where += ", state " + std::string(ToString(_state));
  if (auto* stage = _botStage.Get())
    where += ", stage " + stage->TypeName();
  return where;
}

// Keeps the per-level counters in step with the game's states: entering Gameplay starts a level,
// entering Finish notes the coins, and going from Finish to Menu closes the level and counts it.
void AutoplayBot::OnStateChanged(GameState oldState, GameState newState)
{
  _out << "frame " << _game.scene->time().frameCount() << ": state " << ToString(oldState) << " -> "
       << ToString(newState) << std::endl;
  _state = newState;
  if (newState == GameState::Gameplay)
  {
    _levelStartFrame = _game.scene->time().frameCount();
    _levelStages = 0;
    _finishedThisLevel.clear();
    _counterOff = false;
    if (auto* lm = _game.levelManager.Get())
      if (auto* level = lm->ActiveLevel())
        if (const LevelData* data = level->GetLevelData())
        {
          _levelId = data->ID;
          NoteStagesNotBuilt(*data);
        }
  }
  // Remembered before the claim, so the summary can show what was gained on the finish screen: 150
  // coins here and 230 back in the menu print as (+80).
  if (newState == GameState::Finish && oldState != GameState::Finish)
    _coinsAtFinish = _game.gameManager->gameData ? _game.gameManager->gameData->Currency() : 0;
  if (oldState == GameState::Finish && newState == GameState::Menu)
  {
    ++_levelsFinished;
    const int coins = _game.gameManager->gameData ? _game.gameManager->gameData->Currency() : 0;
    _out << "level " << _levelsFinished << " (id " << _levelId << "): finished in " << LevelFrames()
         << " frames, " << _levelStages << " stages, coins " << coins << " (+"
         << static_cast<int64_t>(coins) - _coinsAtFinish
         << (_multiplierTried ? ", multiplier tried" : "") << ")" << std::endl;
    // The expected number is summed over all gameplays of the level: two gameplays with 3 and 2
    // stages expect 5 finishes. It stays 0 when there is no level data, and the comparison is then
    // skipped.
    int stages = 0;
    if (auto* lm = _game.levelManager.Get(); lm && lm->ActiveLevel())
      if (const LevelData* data = lm->ActiveLevel()->GetLevelData())
        for (const LevelGameplayStage& gameplay : data->gameplayStages)
          stages += static_cast<int>(gameplay.gameplayStageData.size());
    if (stages > 0 && stages != _levelStages)
      _findings.push_back("level " + std::to_string(_levelsFinished) + " (id " +
                          std::to_string(_levelId) + ") reported " + std::to_string(_levelStages) +
                          " finished stages of its " + std::to_string(stages));
    // These resets come after the summary, which still needs the start frame and the multiplier
    // flag. Without them the next visit to the menu would not press Play again.
    _levelStartFrame = -1;
    _playPressed = false;
    _claimPressed = false;
    _multiplierTried = false;
    _hospitalBot.NewVisit();
  }
}

void AutoplayBot::NoteStagesNotBuilt(const LevelData& data)
{
  // The controller skips a stage the game does not have, so a person is never stuck; but a level
  // played without one of its stages has not been played, and must not pass for played.
  const GameplayController* controller = _game.gameplayController.Get();
  if (!controller)
    return;
  std::string missing;
  for (const LevelGameplayStage& gameplay : data.gameplayStages)
    for (const LevelGameplayStageData& stage : gameplay.gameplayStageData)
      if (!controller->FindStage(stage.stageTypeName))
        missing += (missing.empty() ? "" : ", ") + stage.stageTypeName;
  if (!missing.empty())
    _blocker = "the level names stages the game does not have (" + missing +
               "), so it cannot be played through";
}

void AutoplayBot::OnStageFinished(BaseGameplayStage& stage)
{
  // Counted before CheckFinish, which compares the panel's counter with this number plus one.
  ++_levelStages;
  const long frames = _game.scene->time().frameCount() - _stageStartFrame;
  // Progress was tracked only for the followed stage; a different stage that finishes is printed
  // as complete.
  const float progress = _botStage.Get() == &stage ? _lastProgress : 1.0f;
  _out << "frame " << _game.scene->time().frameCount() << ": stage " << stage.TypeName()
       << " finished in " << frames << " frames, progress " << std::fixed << std::setprecision(2)
       << progress << std::defaultfloat << std::endl;
  CheckFinish(stage, frames);
  // A finger still held from the finished gesture must not carry over into the next stage.
  if (_touches.IsDown())
    _touches.Release();
  _bot.reset();
  _botStage.Reset();
}

// Returns true only when a tap was really made, so callers can set their pressed flags on it and
// otherwise try again next frame.
bool AutoplayBot::TapWhenReady(engine::ui::Button* button)
{
  if (!TapIfReady(*_game.scene, _touches, button))
    return false;
  _waitFrames = kFramesAfterTap;
  return true;
}

void AutoplayBot::PlayStage()
{
  GameplayController* controller = _game.gameplayController.Get();
  BaseGameplayStage* stage = controller ? controller->ActiveGameplayStage() : nullptr;
  if (!stage || !stage->IsActive())
    return;
  engine::Camera* camera = nullptr;
  if (auto* gc = _game.gameCamera.Get())
    camera = gc->GetComponentInChildren<engine::Camera>();
  // The game camera's own camera is preferred; another one in the scene is used only when that is
  // missing.
  if (!camera)
    camera = _game.scene->FindComponent<engine::Camera>();
  if (!camera)
  {
    _blocker = "no camera in the scene to see the stage through";
    return;
  }
  Wound* wound = nullptr;
  if (auto* lm = _game.levelManager.Get(); lm && lm->ActiveLevel())
    wound = controller->ActiveLevelGameplay().wound.Get();
  StageBotContext context{*_game.scene, *camera, _touches, *stage, wound};
  if (_cheat)
  {
    // The cheating bot acts before a stage bot exists, so the stage has to be followed here for
    // its frame count to start at 0.
    if (_botStage.Get() != stage && !_bot)
    {
      FollowStage(*stage);
      _cheat->StageStarted();
    }
    const long stageFrames = _game.scene->time().frameCount() - _stageStartFrame;
    // True means the cheating bot used this frame, and the stage bot must not touch anything in
    // it.
    if (_cheat->Frame(context, *controller, stageFrames, _lastProgress))
      return;
    if (_cheat->TakeRestart() || stageFrames == CheatingBot::kCheatFrames)
      _bot.reset(); // the stage bot begins (again) from what the stage shows now
  }
  // Covers both a new stage and a stage bot dropped above for a restart. In the second case
  // FollowStage is not called again, so the stage's frames keep counting from its real start.
  if (_botStage.Get() != stage || !_bot)
  {
    _bot = MakeStageBot(stage->TypeName());
    if (_botStage.Get() != stage)
      FollowStage(*stage);
    if (!_bot)
    {
      _blocker = "the bot cannot play stage " + stage->TypeName() + " yet";
      return;
    }
    _bot->Begin(context);
  }
  _bot->Frame(context);
  if (std::string note = _bot->TakeOffTheGlassNote(); !note.empty())
  {
    // Content that needs a touch off the screen cannot be played by a person: a content check
    // names it, any other run says so.
    const std::string line = Where() + ": " + note;
    engine::Log::Warning("autoplay: " + line);
    if (_checkSight)
      _findings.push_back(line);
  }
  // Each time the finger goes down a person must see what the stage needs.
  const bool down = _touches.IsDown();
  // Checks only on the frame the finger goes down, not while it is held; _offScreen keeps an
  // object from being named twice in one stage.
  if (_checkSight && down && !_wasDown)
    for (const std::string& object : NeededObjectsUnseen(context))
      if (std::find(_offScreen.begin(), _offScreen.end(), object) == _offScreen.end())
      {
        _offScreen.push_back(object);
        _findings.push_back(Where() + ": " + object + " when a touch begins, " +
                            std::to_string(_game.scene->time().frameCount() - _stageStartFrame) +
                            " frames into the stage");
      }
  _wasDown = down;
}

void AutoplayBot::FollowStage(BaseGameplayStage& stage)
{
  _botStage = &stage;
  _offScreen.clear();
  _stageStartFrame = _game.scene->time().frameCount();
  _lastProgress = 0.0f;
}

// Must run while the count already includes this stage. It tests three separate things: a finish
// without the gesture, a repeated finish, and the panel's counter.
void AutoplayBot::CheckFinish(BaseGameplayStage& stage, long frames)
{
  const std::string where = "level " + std::to_string(_levelsFinished + 1) + " (id " +
                            std::to_string(_levelId) + "), stage " + stage.TypeName();
  // The transplant stage has no gesture of its own: it finishes by itself.
  if (_cheat && _cheat->Cheating(frames) && stage.TypeName() != "TransplantStage")
    _findings.push_back(where + " finished after " + std::to_string(frames) +
                        " frames without its gesture (bot " + _botName + ")");
  const GameplayController* controller = _game.gameplayController.Get();
  // The gameplay index is part of the key because a stage object may serve in several gameplays of
  // a level: the same stage in gameplays 0 and 1 is two finishes, but twice in gameplay 0 is a
  // finding.
  const std::pair<int, const BaseGameplayStage*> finished{
      controller ? controller->ActiveLevelGameplayIndex() : 0, &stage};
  if (std::find(_finishedThisLevel.begin(), _finishedThisLevel.end(), finished) !=
      _finishedThisLevel.end())
    _findings.push_back(where + " was reported finished twice in gameplay " +
                        std::to_string(finished.first + 1) + " (bot " + _botName + ")");
  else
    _finishedThisLevel.push_back(finished);
  // The counter shows the stage now due, so after 2 finished stages it should read "3".
  if (auto* panel = _game.scene->FindComponent<GameplayPanel>())
    if (const engine::ui::Text* counter = panel->currentStageText.Get())
      if (counter->text != std::to_string(_levelStages + 1) && !_counterOff)
      {
        // Once a level: the counter that went wrong stays wrong for the level's later stages.
        _counterOff = true;
        _findings.push_back(where + ": the gameplay panel's stage counter reads " + counter->text +
                            " after " + std::to_string(_levelStages) + " finished stage(s) (bot " +
                            _botName + ")");
      }
}

// Follows a stage only when it differs from the current one; otherwise the start frame would be
// reset on every call.
void AutoplayBot::Observe()
{
  GameplayController* controller = _game.gameplayController.Get();
  BaseGameplayStage* stage = controller ? controller->ActiveGameplayStage() : nullptr;
  if (_state == GameState::Gameplay && stage && stage->IsActive() && _botStage.Get() != stage)
    FollowStage(*stage);
}

void AutoplayBot::Frame()
{
  // A stage's frames count from its start, whatever the bot waits for first (a record played
  // back counts them the same way).
  if (!_cheat)
    Observe();
  // A full-screen ad covers the game: close it as a player would before anything else.
  engine::Scene& scene = *_game.scene;
  if (AttendAds(scene.System<platform::AdMediation>(), scene.System<engine::Screen>().size()))
    return;
  // The consent dialog lies over the game until it is answered.
  if (_consentBot.Frame())
    return;
  // Ads and the consent dialog return earlier, so this pause counts down only on frames where
  // neither is in the way.
  if (_waitFrames > 0)
  {
    --_waitFrames;
    return;
  }
  if (Done())
    return;
  switch (_state)
  {
  case GameState::Menu:
    if (TapWhenReady(_game.ui.disclaimerCloseButton.Get()))
      return;
    // The hospital gets its turn before Play, which is considered only on a frame when the
    // hospital bot has nothing to do.
    if (!_playPressed && _hospitalBot.Frame())
    {
      _waitFrames = kFramesAfterTap;
      return;
    }
    if (!_playPressed && TapWhenReady(_game.ui.playButton.Get()))
      _playPressed = true;
    break;
  case GameState::Gameplay:
    PlayStage();
    break;
  case GameState::Finish:
    if (_claimPressed)
      break;
    // The video, if one comes, is watched above (AttendAds); its payout hides both buttons.
    if ((_levelsFinished + 1) % 4 == 0 && !_multiplierTried)
    {
      if (TapWhenReady(_game.ui.coinMultiplierButton.Get()))
        _multiplierTried = true;
      break;
    }
    if (TapWhenReady(_game.ui.nextLevelButton.Get()))
      _claimPressed = true;
    break;
  default:
    break;
  }
}

} // namespace app
