#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

#include <string_view>

namespace engine
{
class Animator;
class Object;
} // namespace engine

// One infection blob. Collectible until the cleaner starts sucking it; then it flies into its
// target while its animator plays the suck, whose end event ("DisableObject") deactivates the
// blob: from then on it counts as gone.
//
// The blob never hangs in the air: without an animator, or when the animation event has not come
// `maxSuckSeconds` after the suck began (an animator stopped or without the event), the blob goes
// at once or then; FinishSuck ends a suck early (the stage stopped).
class Infection : public engine::Component
{
public:
  // The animator's names, hashed once.
  static const int kIdleState;
  static const int kSuckTrigger;
  // The animation event at the end of the suck that deactivates the blob.
  static constexpr std::string_view kDisableEvent = "DisableObject";

  // Designer-set: a state "idle" and a trigger "Suck".
  engine::Ref<engine::Animator> animator;
  float maxSuckSeconds = 2.0f;

  bool IsCollectible() const { return _isCollectible; }
  // Being sucked into the cleaner, not gone yet.
  bool IsBeingSucked() const;

  void StartSuckAnimation(engine::Object& targetTransform);
  // Deactivates the blob's object (the suck animation's end event calls this).
  void DisableObject();
  // Ends a running suck now: the blob is gone.
  void FinishSuck();

protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

private:
  bool _isCollectible = true;
  engine::Ref<engine::Object> _targetTransform;
  float _suckTime = 0.0f;
  engine::Connection _animationEvent;
};
