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

namespace
{
engine::Routine MoveTool(engine::Ref<engine::Object> tool, engine::Vec3 from, engine::Vec3 to,
                         float duration, std::function<void()> onComplete)
{
  float elapsed = 0.0f;
  while (elapsed < duration)
  {
    co_await engine::NextFrame{};
    auto* o = tool.Get();
    if (!o)
      co_return;
    elapsed += o->scene().time().deltaTime();
    const float t = engine::math::Clamp01(duration > 0.0f ? elapsed / duration : 1.0f);
    const float eased = t * (2.0f - t); // OutQuad
    o->transform().SetPosition(engine::math::LerpUnclamped(from, to, eased));
  }
  if (auto* o = tool.Get())
    o->transform().SetPosition(to);
  onComplete();
}
} // namespace

void BaseGameplayStage::PlaceTool(engine::Object& tool, const engine::Vec3& targetPosition,
                                  float duration)
{
  KillPlacement();
  tool.SetActive(true);
  _placementTween = StartRoutine(MoveTool(&tool, tool.transform().position(), targetPosition,
                                          duration, [this] { _isPlaced = true; }));
}

void BaseGameplayStage::KillPlacement()
{
  if (_placementTween)
    StopRoutine(_placementTween);
  _placementTween.Reset();
}
