/*
 * Runs the stage through one of two picking components, with _objectPickType deciding which one
 * ActivePicking returns. Initialize reads the default way and connects its component; a level
 * start may switch to the other. Lifecycle and update calls go down to the active component, while
 * its events come back through _pickingConnections as tool placement, progress, vibration and the
 * finish. Those connections have to be replaced whenever the way changes, or the stage would
 * listen to the wrong component.
 */
#include "game/stages/GlassPickingGameplayStage.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/core/Level.h"
#include "game/stages/ObjectPickingWithHand.h"
#include "game/stages/ObjectPickingWithTool.h"

#include <string>

void GlassPickingGameplayStage::Initialize(engine::Ref<GameCamera> gameCamera,
                                           engine::Ref<GameData> gameData)
{
  BaseGameplayStage::Initialize(gameCamera, gameData);
  _gameCamera = gameCamera;
  // Missing game data reads as 0; a value that matches neither way is logged and falls back to the
  // hand.
  const int type = gameData ? gameData->objectPickType : 0;
  if (type != static_cast<int>(ObjectPickType::WithHand) &&
      type != static_cast<int>(ObjectPickType::WithTool))
    engine::Log::Warning("GlassPickingGameplayStage: objectPickType " + std::to_string(type) +
                         " names no way of picking; objects are picked by hand");
  _gameDataObjectPickType = type == static_cast<int>(ObjectPickType::WithTool)
                                ? ObjectPickType::WithTool
                                : ObjectPickType::WithHand;
  // Both components are prepared whichever way is chosen, because a level can switch to the other
  // one without another Initialize.
  if (ObjectPickingWithHand* hand = objectPickingWithHand.Get())
    hand->SetGameCamera(gameCamera);
  if (ObjectPickingWithTool* tool = objectPickingWithTool.Get())
  {
    tool->SetGameCamera(gameCamera);
    if (gameData)
      tool->SetPullResistance(gameData->ObjectPickingPullResistance());
  }
  // UseObjectPickType overwrites toolData, so a second Initialize could find the hand's tool there
  // and would store it as the pliers.
  if (!_pliersToolDataKept)
  {
    _pliersToolData = toolData;
    _pliersToolDataKept = true;
  }
  UseObjectPickType(_gameDataObjectPickType);
}

ObjectPicking* GlassPickingGameplayStage::ActivePicking() const
{
  if (_objectPickType == ObjectPickType::WithTool)
    return objectPickingWithTool.Get();
  return objectPickingWithHand.Get();
}

void GlassPickingGameplayStage::UseObjectPickType(ObjectPickType type)
{
  _objectPickType = type;
  // The selector names the way in use: the hand, or the pliers.
  const ObjectPickingWithHand* hand = objectPickingWithHand.Get();
  // The hand's tool is shown only if the hand component is set and its tool has a name; otherwise
  // the stage's own tool stays.
  toolData = type == ObjectPickType::WithHand && hand && !hand->settings.toolData.toolName.empty()
                 ? hand->settings.toolData
                 : _pliersToolData;
  // Cleared before the component is looked up, so the old component is disconnected even when the
  // new one is missing.
  _pickingConnections.Clear();
  ObjectPicking* picking = ActivePicking();
  if (!picking)
  {
    engine::Log::Error("GlassPickingGameplayStage: the " +
                       std::string(type == ObjectPickType::WithTool ? "objectPickingWithTool"
                                                                    : "objectPickingWithHand") +
                       " component is not set; the stage cannot be played");
    return;
  }
  _pickingConnections +=
      picking->OnPlaceTool.Subscribe([this](engine::Object& tool, engine::Vec3 target,
                                            float duration) { PlaceTool(tool, target, duration); });
  _pickingConnections +=
      picking->OnIncreaseProgress.Subscribe([this](float progress) { IncreaseProgress(progress); });
  _pickingConnections +=
      picking->OnVibrationRequested.Subscribe([this](HapticPattern pattern) { Vibrate(pattern); });
  _pickingConnections +=
      picking->OnFinishGameplayStage.Subscribe([this] { Picking_OnFinishGameplayStage(); });
  _pickingConnections +=
      picking->OnChangedIsPlaced.Subscribe([this](bool placed) { SetIsPlaced(placed); });
}

void GlassPickingGameplayStage::InitializeForLevelStart(Level& level)
{
  const ObjectPickType type = level.objectPickType.value_or(_gameDataObjectPickType);
  // Compared with the way in use, not the default, so consecutive levels with the same way keep
  // their connections.
  if (type != _objectPickType)
  {
    // The way of the previous level puts its tray (and pliers) away before the other takes over.
    if (ObjectPicking* previous = ActivePicking())
      previous->OnStopGameplayStage();
    // Has to come after the stop above, since ActivePicking would return the new component once
    // the way has changed.
    UseObjectPickType(type);
  }
  if (_objectPickType == ObjectPickType::WithTool)
    if (ObjectPickingWithTool* tool = objectPickingWithTool.Get())
      tool->InitializeForLevelStart(level);
}

void GlassPickingGameplayStage::InitializeForGameplayStart(const Gameplay& gameplay)
{
  if (ObjectPicking* picking = ActivePicking())
    picking->InitializeForGameplayStart(gameplay);
}

void GlassPickingGameplayStage::OnStartGameplayStage()
{
  // Cleared before the component starts, so a finish from the new run is not taken for a repeat.
  _isFinished = false;
  if (ObjectPicking* picking = ActivePicking())
    picking->OnStartGameplayStage();
}

void GlassPickingGameplayStage::OnStopGameplayStage()
{
  if (ObjectPicking* picking = ActivePicking())
    picking->OnStopGameplayStage();
}

void GlassPickingGameplayStage::Update()
{
  // Called even while the stage is inactive or not required; the component receives both states
  // and decides what to do with them.
  if (ObjectPicking* picking = ActivePicking())
    picking->CustomUpdate(IsActive(), IsCorrectRequriedStage());
}

void GlassPickingGameplayStage::FixedUpdate()
{
  // Picking with the pliers has no physics step here.
  if (_objectPickType != ObjectPickType::WithHand)
    return;
  if (ObjectPickingWithHand* hand = objectPickingWithHand.Get())
    hand->CustomFixedUpdate();
}

void GlassPickingGameplayStage::Picking_OnFinishGameplayStage()
{
  // The tray's exit ends a second after the last placement; only the running, required stage
  // finishes, once per start.
  if (!IsActive() || !IsCorrectRequriedStage() || _isFinished)
    return;
  // Set before finishing, so a further finish event raised during that call is turned away by the
  // check above.
  _isFinished = true;
  FinishGameplayStage();
}
