#pragma once

#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"

#include <memory>
#include <utility>
#include <vector>

namespace engine
{

// The scene's tween runner (scene.System<Tweens>()): owns every tween and advances them once per
// frame in the tween phase, after Update. Destroying an object drops, without callbacks, every
// tween whose target or owner is that object or one of its components.
class Tweens : public FrameSystem
{
public:
  explicit Tweens(Scene& scene);
  ~Tweens() override;
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  void OnTweens() override;
  void OnObjectDestroyed(Object& object) override;

  // Kills every top-level tween whose target is `target`; returns how many.
  int KillAll(Object& target, bool complete = false);
  int KillAll(Transform& target, bool complete = false);
  int KillAll(Component& target, bool complete = false);
  int KillAll(const Trackable& target, bool complete = false);
  // Every tween of the scene.
  int KillAll(bool complete = false);
  // Live top-level tweens and sequences (the tweens inside a sequence are not counted).
  int ActiveCount() const;
  bool IsTweening(const Object& target) const;

  Scene& scene() const { return *_scene; }

  // For the library: records are made here, controlled through their handles.
  template <class R, class... Args> R& Create(Args&&... args)
  {
    auto record = std::make_unique<R>(*this, std::forward<Args>(args)...);
    R& ref = *record;
    _pending.push_back(std::move(record));
    return ref;
  }
  void Kill(tween_internal::Record& record, bool complete);
  void KillSilently(tween_internal::Record& record);
  void Restart(tween_internal::Record& record);
  // Takes a top-level record out of the lists (a sequence adopting it); null when not found.
  std::unique_ptr<tween_internal::Record> Detach(tween_internal::Record& record);

private:
  class Busy;
  int KillMatching(const void* key, bool complete);
  void Advance(tween_internal::Record& record, double delta);
  void Settle(tween_internal::Record& record);
  void CompleteNow(tween_internal::Record& record);
  void Finish(tween_internal::Record& record);
  void Compact();
  bool Idle() const { return _busy == 0; }

  Scene* _scene;
  std::vector<std::unique_ptr<tween_internal::Record>> _active;
  // Made since the last tween phase began; they join at the next one.
  std::vector<std::unique_ptr<tween_internal::Record>> _pending;
  int _busy = 0;
};

} // namespace engine
