/*
 * Runs the sewing of a wound by handing each lifecycle call to one of two sub-stages and passing
 * that one's events on to the base stage. _sewWoundType decides which, and ActiveSubStage looks it
 * up afresh on every call, so changing it redirects everything at once. UseSewWoundType therefore
 * changes the type, the tool data and the event connections together. Initialize must run first,
 * as it sets the default way that levels without their own fall back to.
 */
#include "game/stages/SewWoundGameplayStage.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/core/Level.h"
#include "game/stages/AutoSewWithSpline.h"
#include "game/stages/StapleTypeStitch.h"

#include <string>

void SewWoundGameplayStage::Initialize(engine::Ref<GameCamera> gameCamera,
                                       engine::Ref<GameData> gameData)
{
  BaseGameplayStage::Initialize(gameCamera, gameData);
  // Saved once only: UseSewWoundType may overwrite toolData with the staples' data, and a second
  // Initialize would then keep that as the needle's.
  if (!_needleToolDataKept)
  {
    _needleToolData = toolData;
    _needleToolDataKept = true;
  }
  // Missing game data counts as type 0. A number that matches neither way is warned about and ends
  // up as the needle below.
  const int type = gameData ? gameData->sewWoundType : 0;
  if (type != static_cast<int>(SewWoundType::AutoSewWithSpline) &&
      type != static_cast<int>(SewWoundType::StapleTypeStitch))
    engine::Log::Warning("SewWoundGameplayStage: sewWoundType " + std::to_string(type) +
                         " names no way of sewing; the needle is used");
  _gameDataSewWoundType = type == static_cast<int>(SewWoundType::StapleTypeStitch)
                              ? SewWoundType::StapleTypeStitch
                              : SewWoundType::AutoSewWithSpline;
  UseSewWoundType(_gameDataSewWoundType);
}

void SewWoundGameplayStage::UseSewWoundType(SewWoundType type)
{
  _sewWoundType = type;
  // The selector and the stage bar name the way in use: the staples, or the needle.
  const StapleTypeStitch* staples = stapleTypeStitch.Get();
  // Staples that are not set, or whose tool has no name, leave the needle's data showing.
  toolData = type == SewWoundType::StapleTypeStitch && staples &&
                     !staples->settings.toolData.toolName.empty()
                 ? staples->settings.toolData
                 : _needleToolData;
  // Cleared before the sub-stage is checked, so that even when the new one is not set, the
  // previous one is no longer listened to.
  _subStageConnections.Clear();
  SewSubStage* sub = ActiveSubStage();
  if (!STITCHWORKS_ASSERT(sub, "SewWoundGameplayStage: the " +
                                   std::string(_sewWoundType == SewWoundType::StapleTypeStitch
                                                   ? "stapleTypeStitch"
                                                   : "autoSewWithSpline") +
                                   " sub-stage is not set; the stage cannot be played"))
  {
    return;
  }
  _subStageConnections +=
      sub->OnPlaceTool.Subscribe([this](engine::Object& tool, engine::Vec3 target, float duration)
                                 { SubStage_OnPlaceTool(tool, target, duration); });
  _subStageConnections += sub->OnIncreaseProgress.Subscribe(
      [this](float progress) { SubStage_OnIncreaseProgress(progress); });
  _subStageConnections += sub->OnVibrationRequested.Subscribe(
      [this](HapticPattern pattern) { SubStage_OnVibrationRequested(pattern); });
  _subStageConnections +=
      sub->OnFinishGameplayStage.Subscribe([this] { SubStage_OnFinishGameplayStage(); });
}

SewSubStage* SewWoundGameplayStage::ActiveSubStage() const
{
  if (_sewWoundType == SewWoundType::StapleTypeStitch)
    return stapleTypeStitch.Get();
  return autoSewWithSpline.Get();
}

void SewWoundGameplayStage::InitializeForLevelStart(Level& level)
{
  // Worked out anew for each level. With the needle as default, a level asking for staples
  // switches over, and a following level with no wish of its own switches back.
  const SewWoundType type = level.sewWoundType.value_or(_gameDataSewWoundType);
  if (type != _sewWoundType)
  {
    // The way of the previous level clears its yarn or staples and lets go of its wound before
    // the other takes over.
    if (SewSubStage* previous = ActiveSubStage())
    {
      previous->InitializeForLevelStart(level);
      // An empty Gameplay has no wound, which makes the sub-stage drop its old one. Both calls
      // must precede UseSewWoundType, after which ActiveSubStage returns the other sub-stage.
      previous->InitializeForGameplayStart(Gameplay{});
    }
    UseSewWoundType(type);
  }
  if (SewSubStage* sub = ActiveSubStage())
    sub->InitializeForLevelStart(level);
}

void SewWoundGameplayStage::InitializeForGameplayStart(const Gameplay& gameplay)
{
  if (SewSubStage* sub = ActiveSubStage())
    sub->InitializeForGameplayStart(gameplay);
}

void SewWoundGameplayStage::OnStartGameplayStage()
{
  // Reset before the sub-stage starts, so an end reported during that call is not refused because
  // of the previous run.
  _isFinished = false;
  if (SewSubStage* sub = ActiveSubStage())
    sub->OnStartGameplayStage(IsCorrectRequriedStage());
}

void SewWoundGameplayStage::OnStopGameplayStage()
{
  if (SewSubStage* sub = ActiveSubStage())
    sub->OnStopGameplayStage();
}

void SewWoundGameplayStage::Update()
{
  // Called without testing whether the stage is active; the sub-stage receives both flags and
  // decides for itself what to do in that frame.
  if (SewSubStage* sub = ActiveSubStage())
    sub->CustomUpdate(IsActive(), IsCorrectRequriedStage());
}

void SewWoundGameplayStage::SubStage_OnPlaceTool(engine::Object& tool, const engine::Vec3& target,
                                                 float duration)
{
  PlaceTool(tool, target, duration);
}

void SewWoundGameplayStage::SubStage_OnIncreaseProgress(float progress)
{
  IncreaseProgress(progress);
}

void SewWoundGameplayStage::SubStage_OnVibrationRequested(HapticPattern hapticType)
{
  Vibrate(hapticType);
}

void SewWoundGameplayStage::SubStage_OnFinishGameplayStage()
{
  // A close animation can complete after the stage was stopped or restarted as the wrong stage,
  // and the needle reports its end on every frame its budget stays spent: only the running,
  // required stage finishes, once per start.
  if (!IsActive() || !IsCorrectRequriedStage() || _isFinished)
    return;
  // Set before finishing, so a further report arriving during FinishGameplayStage is already
  // ignored.
  _isFinished = true;
  FinishGameplayStage();
}

engine::Object* SewWoundGameplayStage::HintObject() const
{
  // The hint is the needle sub-stage's tutorial object, or null when that sub-stage is not set.
  const AutoSewWithSpline* sew = autoSewWithSpline.Get();
  return sew ? sew->tutorial.Get() : nullptr;
}
