#include "game/core/BaseGameplayStage.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/core/GameData.h"

void BaseGameplayStage::Initialize(engine::Ref<GameCamera>, engine::Ref<GameData> gameData)
{
  _gameData = gameData;
}

void BaseGameplayStage::StartGameplayStage(bool isCorrectStage)
{
  _isActive = true;
  _isPlaced = false;
  _isCorrectRequiredStage = isCorrectStage;
  _stageStartTime = time().time();
  OnStartGameplayStage();
}

void BaseGameplayStage::StopGameplayStage()
{
  _isActive = false;
  _isPlaced = false;
  OnStopGameplayStage();
  KillPlacement();
}

void BaseGameplayStage::IncreaseProgress(float amount)
{
  OnProgressChanged.Invoke(engine::math::Clamp01(amount));
}

void BaseGameplayStage::FinishGameplayStage()
{
  OnProgressChanged.Invoke(1.0f);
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
