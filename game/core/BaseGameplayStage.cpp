#include "game/core/BaseGameplayStage.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/core/GameCamera.h"
#include "game/core/GameData.h"
#include "game/core/GestureHint.h"

namespace
{
// How far in front of the game camera a hint without a tool target is shown.
constexpr float kHintDistanceFromCamera = 0.45f;
} // namespace

void BaseGameplayStage::Initialize(engine::Ref<GameCamera> gameCamera,
                                   engine::Ref<GameData> gameData)
{
  _gameData = gameData;
  _gameCamera = gameCamera;
}

void BaseGameplayStage::BeginGameplay(const Gameplay& gameplay)
{
  _gameplay = gameplay;
  InitializeForGameplayStart(gameplay);
}

void BaseGameplayStage::StartGameplayStage(bool isCorrectStage)
{
  _isActive = true;
  _isPlaced = false;
  _isCorrectRequiredStage = isCorrectStage;
  _stageStartTime = time().time();
  _hasToolTarget = false;
  OnStartGameplayStage();
  if (engine::Object* h = hint.Get())
  {
    if (isCorrectStage)
      ShowHint();
    else
      h->SetActive(false);
  }
}

void BaseGameplayStage::ShowHint()
{
  engine::Object& h = *hint.Get();
  h.transform().SetRotation(engine::math::Identity());
  if (const std::optional<HintFrame> frame = hintFrame ? hintFrame(*this, _gameplay) : std::nullopt)
  {
    h.transform().SetPosition(frame->position);
    h.transform().SetRotation(frame->rotation);
  }
  else if (_hasToolTarget)
    h.transform().SetPosition(_toolTarget);
  else if (GameCamera* camera = _gameCamera.Get())
  {
    const engine::Transform& t = camera->transform();
    h.transform().SetPosition(t.position() + t.forward() * kHintDistanceFromCamera);
  }
  // The path turns with the frame; the hand stays upright on the screen.
  if (GestureHint* gesture = h.GetComponent<GestureHint>())
    if (const GameCamera* camera = _gameCamera.Get())
      gesture->TurnHandUpright(camera->transform());
  h.SetActive(false);
  h.SetActive(true);
}

void BaseGameplayStage::StopGameplayStage()
{
  _isActive = false;
  _isPlaced = false;
  OnStopGameplayStage();
  KillPlacement();
  if (engine::Object* h = hint.Get())
    h->SetActive(false);
}

void BaseGameplayStage::IncreaseProgress(float amount)
{
  const float progress = engine::math::Clamp01(amount);
  // A stage that reached 1, was stopped before it finished (another tool was selected) and runs
  // again is done once: the gameplay panel counts every report of 1 as one more stage done.
  if (progress >= 1.0f && _reportedComplete)
    return;
  _reportedComplete = progress >= 1.0f;
  OnProgressChanged.Invoke(progress);
}

void BaseGameplayStage::FinishGameplayStage()
{
  // A stage whose own progress already reached 1 is not reported complete a second time: the
  // gameplay panel counts every report of 1 as one more stage done.
  if (!_reportedComplete)
    OnProgressChanged.Invoke(1.0f);
  _reportedComplete = false;
  OnStageFinished.Invoke(*this);
}

void BaseGameplayStage::Vibrate(HapticPattern hapticType)
{
  OnVibrationRequested.Invoke(hapticType);
}

void BaseGameplayStage::OnDestroy()
{
  KillPlacement();
}

void BaseGameplayStage::PlaceTool(engine::Object& tool, const engine::Vec3& targetPosition,
                                  float duration)
{
  KillPlacement();
  _hasToolTarget = true;
  _toolTarget = targetPosition;
  tool.SetActive(true);
  _placementTween = engine::Tween::Move(tool.transform(), targetPosition, duration)
                        .SetOwner(*this)
                        .OnComplete([this] { _isPlaced = true; });
}

void BaseGameplayStage::KillPlacement()
{
  _placementTween.Kill(false);
  _placementTween.Reset();
}

void StageIdentity::ApplyTo(BaseGameplayStage& stage) const
{
  stage.stageId = stageId;
  stage.toolData = toolData;
}
