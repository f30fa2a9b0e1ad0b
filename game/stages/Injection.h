#pragma once

#include "engine/core/Ref.h"
#include "engine/math/LayerMask.h"
#include "engine/math/Math.h"
#include "game/core/BaseGameplayStage.h"
#include "game/stages/InjectionSettings.h"

#include <cstdint>

namespace engine
{
class Object;
}

// The screen direction of the drag that pushes the syringe's plunger.
enum class SyringeDirection : int32_t
{
  LeftToRight = 0,
  RightToLeft = 1,
  TopToBottom = 2,
  BottomToTop = 3,
};
inline constexpr int kSyringeDirectionCount = 4;
const char* ToString(SyringeDirection direction);

// Giving an injection. The syringe is placed just above the wound; as the required stage, every
// frame in which the finger moves in the gameplay's syringe direction (over the scene, above the
// drag surface) brings the plunger's local position a step closer to home (0), a step of frame
// time / pusherResistance of the way. Progress is how far the plunger has come from its start at
// height 1; the stage finishes when it is within 0.01 of home. The plunger never moves back while
// a gameplay lasts; each gameplay starts with it drawn out again.
class Injection : public BaseGameplayStage
{
public:
  // Designer-set (stages/*.json, read by the content).
  InjectionSettings settings;
  engine::Ref<engine::Object> syringeParent;
  // The plunger: its local position starts at height y = 1 and home is 0.
  engine::Ref<engine::Object> syringePusher;
  // The hint shown until the first touch of a gameplay.
  engine::Ref<engine::Object> tutorial;

  engine::Object* HintObject() const override { return tutorial.Get(); }

  // The direction a drag vector (screen pixels; z ignored) goes: horizontal when |x| > |y|,
  // otherwise (ties and the zero vector included) vertical.
  static SyringeDirection CheckDirection(const engine::Vec3& dragVector);

  void InitializeForLevelStart(Level& level) override;
  void InitializeForGameplayStart(const Gameplay& gameplay) override;

  SyringeDirection GetSyringeDirection() const { return _syringeDirection; }
  // The finish test on the plunger's local height.
  static bool CheckCompletion(float pusherVerticalPosition);

protected:
  void OnStartGameplayStage() override;
  void OnStopGameplayStage() override;
  void Update() override;

private:
  void PushSyringe();

  engine::Vec3 _initialPosition{0.0f};
  engine::Vec3 _targetNeedlePosition{0.0f};
  SyringeDirection _syringeDirection = SyringeDirection::LeftToRight;
  bool _isFirstMove = true;
  bool _hasWound = false;
  bool _hasFinished = false;
};
