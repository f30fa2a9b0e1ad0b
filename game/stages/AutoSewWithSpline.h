#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"
#include "engine/tween/Tween.h"
#include "game/core/Prefab.h"
#include "game/stages/SewSubStage.h"
#include "game/stages/SewWoundSettings.h"

#include <vector>

namespace engine
{
class Object;
}
namespace platform
{
class Spline;
class SplineNode;
class TubeGenerator;
} // namespace platform
class Wound;

enum class SewDirection : int32_t
{
  TopToBottom = 0,
  BottomToTop = 1,
};

// Sewing with a needle: a yarn follows a spline laid over both edges of the wound; the player
// drags the needle on along the wound's direction (start to end) and the wound closes, fragment
// after fragment, as the needle advances. The needle only advances while a drag goes further
// than before within the same touch.
//
// Spline layout for a wound of N joints: surface point s (0, 1) of joint j at index
// 2j + s + extra, where extra is 1 for BottomToTop, 0 for TopToBottom; the needle's point is
// index 0 (BottomToTop) or 2N (TopToBottom). 2N + 1 points in all.
class AutoSewWithSpline : public SewSubStage
{
public:
  // Designer-set (stages/*.json, read by the content).
  AutoSewSettings settings;
  engine::Ref<engine::Object> sewingParent;
  Prefab sewingPartTemplate; // its object carries a SewingPart
  engine::Ref<engine::Object> needleParent;
  engine::Ref<engine::Object> tutorial;
  engine::Ref<engine::Object> tutorialHandIcon;
  engine::Ref<platform::SplineNode> needleNode;

  static constexpr float kLayYarnDuration = 1.5f;
  static constexpr float kNeedleFollow = 15.0f;

  void InitializeForLevelStart(Level& level) override;
  void InitializeForGameplayStart(const Gameplay& gameplay) override;
  void OnStartGameplayStage(bool isCorrectRequiredStage) override;
  void OnStopGameplayStage() override;
  void CustomUpdate(bool isActive, bool isCorrectRequiredStage) override;

  void Wound_OnBlendShapeWeightChanged(int index, float percentage, float actualPercentage);

  SewDirection GetSewDirection() const { return _sewDirection; }
  // Wound geometry of this gameplay: the needle starts at the end and is dragged on along
  // end - start.
  engine::Vec3 GetWoundEndPosition() const;
  engine::Vec3 GetWoundStartPosition() const;
  engine::Vec3 GetWoundDirection() const;
  engine::Vec2 GetWoundDirection2D() const;
  // Drag input is taken (the yarn has been laid).
  bool IsActiveInput() const { return _isActiveInput; }
  float TotalInputPoint() const { return _totalInputPoint; }
  float RemainingInputPoint() const { return _remainingInputPoint; }
  platform::Spline* SewSpline() const { return _sewSpline.Get(); }
  platform::TubeGenerator* Yarn() const { return _yarn.Get(); }
  Wound* GetWound() const { return _wound.Get(); }

private:
  void ClearNeedleNode();
  void CreateSpline();
  engine::Vec3 GetSurfacePointForBlendShape(int index, float percentage) const;
  float GetOffset(float percentage) const;
  bool RaycastAndAddPoint(const engine::Vec3& origin, int index);
  void ResetValues();
  void CreateNeedleNode();
  void SetNeedlePositionAndRotation();
  float MoveNeedle();
  void UpdateBlendShapes();
  int NeedlePointIndex() const;
  void SetHintActive(bool active);

  engine::Ref<Wound> _wound;
  engine::Connection _woundConnection;
  engine::Ref<platform::Spline> _sewSpline;
  engine::Ref<platform::TubeGenerator> _yarn;
  SewDirection _sewDirection = SewDirection::TopToBottom;
  int _extraIndexCount = 0;
  std::vector<engine::Vec3> _jointsCenterPoints;
  engine::Vec3 _initialPosition{0.0f};
  engine::Vec3 _clickedPosition{0.0f};
  engine::Vec3 _lastNeedlePosition{0.0f};
  float _lastDot = 0.0f;
  engine::Vec3 _needleScale{1.0f};
  bool _isActiveInput = false;
  bool _isStarted = false;
  bool _isFirstMove = false;
  float _totalInputPoint = 0.0f;
  float _remainingInputPoint = 0.0f;
  float _lastHapticTime = -1.0e9f;
  engine::Tween _needleScaleTween;
  engine::Tween _layYarnTween;
};
