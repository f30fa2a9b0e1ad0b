#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <string>
#include <typeinfo>

namespace engine
{

class Object;
class Transform;
class Scene;
class Time;

// Base of every scene component. An object owns its components; the scene calls the hooks:
//   Awake      once, when the component is set up (at the start of the next frame after it was
//              added, or at Scene::AwakePending), and only while its object is active;
//   OnEnable / OnDisable   whenever the component becomes active-and-enabled or stops being so;
//   Start      once, before the first Update in which it is active and enabled;
//   FixedUpdate, Update, LateUpdate   per frame, while active and enabled;
//   OnDestroy  once, when the destruction takes effect (end of the frame) or the scene goes.
// Components find each other in Start (or later), never in constructors.
//
// The per-frame hooks' base versions are empty and tell the scene that the class has no such hook,
// so it stops calling it: a frame costs only the components that do work. Overrides therefore
// never call Component::FixedUpdate, Component::Update or Component::LateUpdate.
class Component : public Trackable
{
public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  Object& object() const { return *_object; }
  Transform& transform() const;
  Scene& scene() const;
  const Time& time() const;

  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  // True from the moment Destroy was requested.
  bool IsDestroyed() const { return _destroyRequested; }
  bool IsAwake() const { return _awoken; }
  // Deferred to the end of the frame: OnDisable, OnDestroy, then the component is deleted.
  void Destroy();

  // Starts a routine owned by this component: it stops when the component is destroyed or its
  // object is deactivated. Refused (with a log line) while the object is inactive.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

  // The class name used in logs and type-name tables (the most-derived class, no namespace).
  virtual std::string TypeName() const;

  // Bits a library's base classes set in their constructors, so the library's traversals tell
  // what a component is without a cast. The scene does not read them.
  uint8_t kinds() const { return _kinds; }

protected:
  void AddKinds(uint8_t bits) { _kinds |= bits; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void FixedUpdate();
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDestroy() {}

private:
  friend class Object;
  friend class Scene;
  // The per-frame hooks, as bits of the masks below.
  enum Hook : uint8_t
  {
    kFixedUpdateHook = 1,
    kUpdateHook = 2,
    kLateUpdateHook = 4,
  };
  Object* _object = nullptr; // the owner; set once when added
  uint64_t _order = 0;       // registration order within the scene
  uint8_t _missingHooks = 0; // hooks whose base (empty) version ran: the class has none
  uint8_t _listedHooks = 0;  // the scene's hook lists this component is in
  bool _awakeQueued = false; // in the scene's list of set-ups to run
  uint8_t _kinds = 0;
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _enableNotified = false; // OnEnable has run without a matching OnDisable
  bool _destroyRequested = false;
  bool _destroyed = false; // OnDestroy has run
};

// The class name of T, without namespaces, as Component::TypeName returns it.
std::string DemangledTypeName(const std::type_info& info);

} // namespace engine
