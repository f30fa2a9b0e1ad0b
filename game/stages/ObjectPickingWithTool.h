#pragma once

#include "game/stages/GlassPickingSettings.h"
#include "game/stages/ObjectPicking.h"

class Level;

// Picking foreign objects with pliers. At stage start the pliers fly to the wound in a second and
// take no touch until they are there. Then they follow the finger over the wound, their jaws
// opening with the distance to the nearest object; once the tip comes within snapRange of an
// object while the finger is over it, they grab it. The player then drags along the object's
// pull direction (its reference point's up axis, seen on the skin) against pullResistance until
// the object has moved 0.01 units and comes free, carries it over the tray and lifts the finger
// there to drop it. Lifting while the object is still stuck keeps it gripped, and lifting away
// from the tray keeps it in the pliers.
class ObjectPickingWithTool : public ObjectPicking
{
public:
  // Designer-set (stages/*.json, read by the content).
  PickingToolSettings settings;
  engine::Ref<engine::Object> plierParent;
  // The gripping point; a grabbed object becomes its child.
  engine::Ref<engine::Object> plierTip;
  // The two jaws, turned about their local up axes in opposite senses.
  engine::Ref<engine::Object> plierLeft;
  engine::Ref<engine::Object> plierRight;
  // Divisor of the pull motion.
  float pullResistance = 10.0f;

  static constexpr float kMaxJawAngle = 5.0f;
  static constexpr float kGripJawAngle = 10.0f;
  // How far an object moves before it is out of the wound.
  static constexpr float kPulledOutDistance = 0.01f;

  // A resistance below 1 (a bad remote value) is refused with a warning; the current one stays.
  void SetPullResistance(int resistance);
  // The pliers take the level's size: 1.7 x its camera distance.
  void InitializeForLevelStart(Level& level);
  void InitializeForGameplayStart(const Gameplay& gameplay) override;
  void OnStartGameplayStage() override;
  void OnStopGameplayStage() override;
  void CustomUpdate(bool isActive, bool isCorrectRequiredStage) override;

  // The object nearest to the tip, or the one held.
  GlassShard* CurrentGlass() const { return _currentGlass.Get(); }
  bool IsSnapped() const { return _isSnapped; }
  bool IsPullingGlass() const { return _isPullingGlass; }
  // Distance in the horizontal plane between a point and the tip.
  float GetDistanceToTip(const engine::Vec3& point) const;

private:
  // Whether the pliers' flight to the wound at stage start has ended (the owning stage's
  // IsPlaced); until then they neither follow the finger nor grab.
  bool PliersInPlace() const;
  // A stop lets go of what the pliers hold: an object not yet on the tray goes back where it was
  // grabbed, and the grab is over.
  void LetGoOfHeldObject();
  GlassShard* GetClosestGlass() const;
  void RotateTips(float rotationAmount);
  void MovePliers();
  void SnapToGlass();
  float PullGlass();
  void PlaceGlassOnTray();
  // The jaw angle for a tip `distance` away from the nearest object.
  float JawAngle(float distance) const;

  engine::Ref<GlassShard> _currentGlass;
  engine::Vec3 _initialCurrentGlassPosition{0.0f};
  // Where the held object lay in the wound when it was grabbed (world pose), so that a stop puts
  // it back there.
  engine::Vec3 _grabbedFromPosition{0.0f};
  engine::Quat _grabbedFromRotation{1.0f, 0.0f, 0.0f, 0.0f};
  // The pliers' own size, the designer's for the level (set at level start).
  engine::Vec3 _placedScale{1.0f};
  engine::Vec3 _pulledUpScale{1.0f};
  engine::Vec3 _lastPlierPosition{0.0f};
  engine::Vec3 _clickedPosition{0.0f};
  float _lastDot = 0.0f;
  float _lastHapticTime = -1.0e9f;
  bool _isSnapped = false;
  bool _isPullingGlass = false;
  // Set until the first pull frame after a grab: that frame takes the pull reference.
  bool _isFirstMove = false;
  bool _isActiveInput = false;
};
