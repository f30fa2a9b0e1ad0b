#pragma once

#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine
{

class Scene;

// A per-scene service that takes part in the frame (input, physics, tweens, rendering...).
// Created on first use through Scene::System<T>(); destroyed with the scene, after every object.
class FrameSystem
{
public:
  virtual ~FrameSystem() = default;
  virtual void OnInput() {}
  virtual void OnFixedStep() {}
  virtual void OnTweens() {}
  virtual void OnRender() {}
  virtual void OnEndOfFrame() {}
  // An object is about to be deleted: drop whatever refers to it (tweens, delayed calls...).
  virtual void OnObjectDestroyed(Object&) {}
};

// The scene: owns the root objects and runs frames in this order:
//   set-up of new components -> Start -> input -> fixed steps (0.02 s of scaled time each) ->
//   Update -> tweens -> routines -> LateUpdate -> render -> end-of-frame routines ->
//   deferred destruction.
class Scene
{
public:
  explicit Scene(uint64_t seed = 1);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  Object& CreateObject(std::string name, Object* parent = nullptr);
  const std::vector<std::unique_ptr<Object>>& roots() const { return _roots; }
  // The first object with this name anywhere in the scene (depth first), or null.
  Object* Find(std::string_view name) const;

  template <class T> T* FindComponent(bool includeInactive = false) const
  {
    for (const auto& r : _roots)
      if (auto* t = r->GetComponentInChildren<T>(includeInactive))
        return t;
    return nullptr;
  }
  template <class T> std::vector<T*> FindComponents(bool includeInactive = false) const
  {
    std::vector<T*> out;
    for (const auto& r : _roots)
      for (auto* t : r->GetComponentsInChildren<T>(includeInactive))
        out.push_back(t);
    return out;
  }

  // One frame. Headless runs pass nothing and step exactly 1/60 s.
  void Step(float unscaledDelta = Time::kHeadlessFrame);
  void StepFrames(int frames);
  // Steps whole frames until at least `seconds` of unscaled time have passed.
  void StepSeconds(float seconds);
  // Runs the set-up (Awake, OnEnable) of components added since the last frame, now. Code that
  // builds objects and needs them set up at once calls this; frames call it themselves.
  void AwakePending();
  // Deletes the objects whose destruction was requested. Frames do this at their end.
  void FlushDestroyed();

  Time& time() { return _time; }
  const Time& time() const { return _time; }
  Random& random() { return _random; }
  Application& application() { return _application; }
  RoutineScheduler& routines() { return _routines; }
  bool inFrame() const { return _inFrame; }
  // Bumped by every change of an object's local pose or parent: what caches a world pose compares.
  uint64_t poseChanges() const { return _poseChanges; }
  // Bumped whenever objects or components come, go, move in the tree, or change their active or
  // enabled state: what caches a walk of the tree compares.
  uint64_t structureChanges() const { return _structureChanges; }

  template <class T> T& System()
  {
    const size_t slot = SystemSlot<T>();
    if (slot < _systemBySlot.size() && _systemBySlot[slot])
      return static_cast<T&>(*_systemBySlot[slot]);
    auto system = std::make_unique<T>(*this);
    T& ref = *system;
    if (slot >= _systemBySlot.size())
      _systemBySlot.resize(slot + 1, nullptr);
    _systemBySlot[slot] = &ref;
    _systems.push_back(std::move(system));
    return ref;
  }
  template <class T> T* FindSystem() const
  {
    const size_t slot = SystemSlot<T>();
    return slot < _systemBySlot.size() ? static_cast<T*>(_systemBySlot[slot]) : nullptr;
  }

  // Runs when the scene goes, before any object is deleted; singletons clear themselves here.
  void OnTeardown(std::function<void()> callback) { _teardown.push_back(std::move(callback)); }

private:
  // A number of its own for each system class, handed out on first use: a lookup is an index.
  static size_t NextSystemSlot();
  template <class T> static size_t SystemSlot()
  {
    static const size_t slot = NextSystemSlot();
    return slot;
  }

  friend class Object;
  friend class Component;
  // Components in registration order that take part in one per-frame hook: started, active and
  // enabled. A destruction request is checked at the call; the destroyed leave at the end of the
  // frame.
  struct HookList
  {
    std::vector<Component*> items;
    // Bumped on every change, so a walk knows when to look its place up again.
    uint64_t version = 0;
    void Insert(Component& c);
    void Erase(Component& c);
    // The position of the first component registered after `order`.
    size_t After(uint64_t order) const;
  };
  void Register(Component& c);
  void QueueAwake(Component& c);
  void RequestDestroy(Object& o);
  void RequestDestroy(Component& c);
  void NotifyEnabledState(Component& c);
  void RunStarts();
  void ListHooks(Component& c);
  void UnlistHooks(Component& c);
  void Walk(HookList& list, uint8_t hook, const char* name, void (Component::*fn)());
  template <class Fn> void CallHook(Component& c, const char* hook, Fn&& call);
  void DestroyObjectNow(Object& o);
  void DestroyComponentNow(Component& c);

  Time _time;
  Random _random;
  Application _application;
  RoutineScheduler _routines;
  std::vector<std::unique_ptr<FrameSystem>> _systems;
  std::vector<FrameSystem*> _systemBySlot; // by SystemSlot<T>(), null where none was made
  std::vector<std::unique_ptr<Object>> _roots;
  // Every live component in the order it was added, for the scene's teardown. Components stay in
  // memory until the end of the frame, so plain pointers serve; destroyed ones leave the list when
  // FlushDestroyed compacts it.
  std::vector<Component*> _all;
  uint64_t _nextOrder = 0;
  uint64_t _poseChanges = 0;
  uint64_t _structureChanges = 0;
  // Set-ups due: components added to active objects, and those of objects activated since. The
  // components of inactive objects wait on their object, not here.
  std::vector<Ref<Component>> _pendingAwake;
  std::vector<Ref<Component>> _pendingStart;
  HookList _fixedUpdates;
  HookList _updates;
  HookList _lateUpdates;
  std::vector<Ref<Object>> _destroyObjects;
  std::vector<Ref<Component>> _destroyComponents;
  // Destroyed this flush, freed once the component lists no longer name them.
  std::vector<std::unique_ptr<Component>> _doomedComponents;
  std::vector<std::unique_ptr<Object>> _doomedObjects;
  std::vector<std::function<void()>> _teardown;
  float _fixedAccumulator = 0.0f;
  // Some component was destroyed since `_all` and the hook lists were last compacted.
  bool _componentsDestroyed = false;
  bool _inFrame = false;
  bool _tearingDown = false;
};

} // namespace engine
