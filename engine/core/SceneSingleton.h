#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace engine
{

// What happens when a second instance of a scene singleton is set up while the first lives.
enum class SecondInstance
{
  Replaces,       // the newer one becomes the instance
  DestroysItself, // the newer one destroys its own object; the first stays the instance
};

// Clears every scene singleton of the process at once. A scene's teardown clears its own; this is
// for a test harness that must start each test clean whatever the last one left.
void ClearSceneSingletons();

namespace detail
{
void RegisterSceneSingletonReset(void (*reset)());
}

// The static Instance() of a scene component T: its one live instance, or null. T derives from
// its component base and from SceneSingleton<T, rule>, calls ClaimInstance() first thing in its
// Awake (returning at once when it gives false) and ReleaseInstance() in its OnDestroy. The
// instance is cleared when its scene tears down, so it never outlives its scene.
template <class T, SecondInstance Rule = SecondInstance::DestroysItself> class SceneSingleton
{
public:
  static T* Instance() { return s_instance.Get(); }

protected:
  // True when this one is now the instance; false when it was a second one and destroyed its
  // object (DestroysItself).
  bool ClaimInstance()
  {
    T& self = static_cast<T&>(*this);
    if constexpr (Rule == SecondInstance::DestroysItself)
      if (s_instance && s_instance.Get() != &self)
      {
        self.object().Destroy();
        return false;
      }
    static const bool registered = (detail::RegisterSceneSingletonReset(&Clear), true);
    (void)registered;
    s_instance = &self;
    self.scene().OnTeardown(
        [target = &self]
        {
          if (s_instance.Get() == target)
            s_instance.Reset();
        });
    return true;
  }
  void ReleaseInstance()
  {
    if (s_instance.Get() == static_cast<T*>(this))
      s_instance.Reset();
  }

private:
  static void Clear() { s_instance.Reset(); }
  inline static Ref<T> s_instance;
};

} // namespace engine
