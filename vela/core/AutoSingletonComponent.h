#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "vela/core/VelaComponent.h"
#include "vela/core/VelaRuntime.h"

#include <string>

namespace vela
{

// Base of the SDK's self-creating scene components. `T::Instance()` returns the registered T; when
// none is registered and the application runs (a scene is attached to VelaRuntime), it creates a
// scene object named "_Vela_" + the type's name, adds a T and sets it up at once. A T created any
// other way registers itself in Awake only if no instance is registered yet; a second one stays
// unregistered and alive. The registration ends when the scene goes.
//
// A derived class that overrides Awake calls AutoSingletonComponent<T>::Awake() first.
template <class T> class AutoSingletonComponent : public VelaComponent
{
public:
  // Null when the application is not running.
  static T* Instance()
  {
    if (T* existing = _instance.Get())
      return existing;
    engine::Scene* scene = VelaRuntime::CurrentScene();
    if (!scene)
      return nullptr;
    engine::Object& object = scene->CreateObject(ObjectName());
    T& created = object.template AddComponent<T>();
    Register(created);
    scene->AwakePending();
    return &created;
  }
  // The registered instance, without creating one.
  static T* Registered() { return _instance.Get(); }
  static std::string ObjectName() { return "_Vela_" + engine::DemangledTypeName(typeid(T)); }

  bool IsRegisteredInstance() const { return _instance.Get() == static_cast<const T*>(this); }

protected:
  void Awake() override
  {
    if (!_instance)
      Register(static_cast<T&>(*this));
  }

private:
  static void Register(T& instance)
  {
    _instance = &instance;
    engine::Scene* scene = &instance.scene();
    scene->OnTeardown(
        [scene]
        {
          if (T* current = _instance.Get(); current && &current->scene() == scene)
            _instance.Reset();
        });
  }

  inline static engine::Ref<T> _instance;
};

} // namespace vela
