/*
 * Drives a scene from object creation through per-frame hooks to deletion. Register queues a
 * component for AwakePending, whose OnEnable call in turn queues it for RunStarts, and a component
 * gets per-frame hooks after that. Step runs those stages in a fixed order and ends with
 * FlushDestroyed. Destruction has two phases: a request only queues, and the flush runs the hooks,
 * moves the memory to the doomed lists and frees it last. Flags on each component record which
 * hooks it has had, so the paths can overlap without repeating one.
 */
#include "engine/core/Scene.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine
{

// The scheduler keeps a reference to _time, so _time must stay declared before _routines in the
// class.
Scene::Scene(uint64_t seed) : _random(seed), _routines(_time) {}

Scene::~Scene()
{
  _tearingDown = true;
  for (auto& callback : _teardown)
    callback();
  _teardown.clear();
  _routines.StopAll(nullptr);
  // Every hook runs while every object still exists; then the objects go, then the systems.
  // Index loops: a hook may still add a component.
  for (size_t i = 0; i < _all.size(); ++i)
  {
    Component* c = _all[i];
    if (c->_enableNotified)
    {
      c->_enableNotified = false;
      c->OnDisable();
    }
  }
  for (size_t i = 0; i < _all.size(); ++i)
  {
    Component* c = _all[i];
    if (c->_awoken && !c->_destroyed)
    {
      c->_destroyed = true;
      c->OnDestroy();
    }
  }
  // Coroutine frames go first, while the objects their locals may point to still exist.
  _routines.Clear();
  _roots.clear();
  _systems.clear();
}

Object& Scene::CreateObject(std::string name, Object* parent)
{
  auto object = std::make_unique<Object>(*this, std::move(name));
  Object& ref = *object;
  if (parent)
  {
    ref._parent = parent;
    ref._activeInHierarchy = parent->_activeInHierarchy;
    // The child needs no queue entry of its own: destroying the parent walks its whole subtree.
    if (parent->_destroyRequested)
      ref._destroyRequested = true;
    parent->_children.push_back(std::move(object));
  }
  else
  {
    _roots.push_back(std::move(object));
  }
  return ref;
}

Object* Scene::Find(std::string_view name) const
{
  for (const auto& r : _roots)
  {
    if (r->name() == name)
      return r.get();
    if (Object* found = r->FindDeep(name))
      return found;
  }
  return nullptr;
}

void Scene::Register(Component& c)
{
  _all.emplace_back(&c);
  _pendingAwake.emplace_back(&c);
  _awakeReady = true;
}

void Scene::AwakePending()
{
  // What still waits sits on inactive objects: only a new component or an activation can change
  // that, so most frames have nothing to look at.
  if (!_awakeReady)
    return;
  _awakeReady = false;
  // Awake may add components; keep going until nothing new is ready.
  bool progressed = true;
  while (progressed && !_pendingAwake.empty())
  {
    progressed = false;
    // Swapping the queue out lets Awake register components without disturbing this loop; they are
    // handled in the next pass.
    std::vector<Ref<Component>> pending;
    pending.swap(_pendingAwake);
    for (auto& ref : pending)
    {
      Component* c = ref.Get();
      if (!c || c->_destroyed)
        continue;
      if (!c->_object->activeInHierarchy())
      {
        // Requeued without counting as progress, which is what ends the loop. With A active and B
        // inactive, pass one wakes A and requeues B; pass two finds only B and stops.
        _pendingAwake.push_back(ref);
        continue;
      }
      progressed = true;
      c->_awoken = true;
      c->Awake();
      NotifyEnabledState(*c);
    }
    if (!progressed)
      break;
  }
}

// Compares the state the component should have with the one it was last told, and calls a hook
// only when they differ, so repeated calls do no harm. A requested destruction counts as disabled.
void Scene::NotifyEnabledState(Component& c)
{
  if (!c._awoken || c._destroyed)
    return;
  const bool on = c.IsActiveAndEnabled() && !c._destroyRequested;
  if (on && !c._enableNotified)
  {
    // Set before the hook, so a call that comes back here from inside OnEnable does not send it
    // twice.
    c._enableNotified = true;
    c.OnEnable();
    if (!c._started)
      _pendingStart.emplace_back(&c);
  }
  else if (!on && c._enableNotified)
  {
    c._enableNotified = false;
    c.OnDisable();
  }
}

// An entry that is inactive now is dropped, not kept: its next OnEnable queues it again. A
// component toggled before its Start can be queued twice, and _started filters the second entry.
void Scene::RunStarts()
{
  while (!_pendingStart.empty())
  {
    std::vector<Ref<Component>> pending;
    pending.swap(_pendingStart);
    for (auto& ref : pending)
    {
      Component* c = ref.Get();
      if (!c || c->_started || c->_destroyRequested || !c->IsActiveAndEnabled())
        continue;
      c->_started = true;
      c->Start();
    }
  }
}

// Walks a copy, so a component added by a hook waits for the next pass, while one disabled earlier
// in the pass is skipped. The copy is a shared member, so walks must not nest.
template <class Fn> void Scene::ForEachLiveComponent(Fn&& fn)
{
  // Deletion only happens at the end of the frame, so the pointers stay valid for the pass.
  _snapshot.assign(_all.begin(), _all.end());
  for (Component* c : _snapshot)
    if (c->_started && !c->_destroyRequested && c->IsActiveAndEnabled())
      fn(*c);
}

void Scene::Step(float unscaledDelta)
{
  if (!STITCHWORKS_ASSERT(!_inFrame, "Scene::Step refused: a frame is already running (Step "
                                     "called from a hook)"))
    return;
  _inFrame = true;
  _time.BeginFrame(unscaledDelta);
  AwakePending();
  RunStarts();

  // Index loops: a hook may create a system through System<T>(), which grows the list.
  for (size_t i = 0; i < _systems.size(); ++i)
    _systems[i]->OnInput();

  // Carries leftover scaled time between frames. At 1/60 s the first frame leaves 0.0167 and runs
  // no step; the second reaches 0.0333, runs one and keeps 0.0133. Six frames give five steps, and
  // the small tolerance keeps rounding from delaying the last. A time scale of 0 adds nothing, so
  // no step comes due.
  _fixedAccumulator += _time.deltaTime();
  while (_fixedAccumulator >= Time::kFixedDeltaTime - 1e-6f)
  {
    _fixedAccumulator -= Time::kFixedDeltaTime;
    ForEachLiveComponent([](Component& c) { c.FixedUpdate(); });
    for (size_t i = 0; i < _systems.size(); ++i)
      _systems[i]->OnFixedStep();
  }

  ForEachLiveComponent([](Component& c) { c.Update(); });
  for (size_t i = 0; i < _systems.size(); ++i)
    _systems[i]->OnTweens();
  _routines.Tick();
  ForEachLiveComponent([](Component& c) { c.LateUpdate(); });
  for (size_t i = 0; i < _systems.size(); ++i)
    _systems[i]->OnRender();
  _routines.TickEndOfFrame();
  for (size_t i = 0; i < _systems.size(); ++i)
    _systems[i]->OnEndOfFrame();
  FlushDestroyed();
  _inFrame = false;
}

void Scene::StepFrames(int frames)
{
  for (int i = 0; i < frames; ++i)
    Step();
}

void Scene::StepSeconds(float seconds)
{
  // The slack absorbs rounding: 0.1 s takes six frames of 1/60 s, and a sum just under 0.1 must
  // not cost a seventh.
  const float end = _time.unscaledTime() + seconds - 1e-5f;
  while (_time.unscaledTime() < end)
    Step();
}

void Scene::RequestDestroy(Object& o)
{
  _destroyObjects.emplace_back(&o);
}

void Scene::RequestDestroy(Component& c)
{
  if (c._destroyRequested)
    return;
  c._destroyRequested = true;
  _destroyComponents.emplace_back(&c);
}

// Runs OnDisable, stops the routines, then runs OnDestroy. A component that never awoke gets no
// OnDestroy, but is still marked destroyed so that FlushDestroyed takes it out of _all before its
// memory goes.
void Scene::DestroyComponentNow(Component& c)
{
  _componentsDestroyed = true;
  if (c._enableNotified)
  {
    c._enableNotified = false;
    c.OnDisable();
  }
  _routines.StopAll(&c);
  if (c._awoken && !c._destroyed)
  {
    c._destroyed = true;
    c.OnDestroy();
  }
  c._destroyed = true;
}

void Scene::DestroyObjectNow(Object& o)
{
  std::vector<Object*> subtree{&o};
  // Indexed because push_back may reallocate the vector. Parents come before their children: o
  // with children a and b, and c under a, gives o, a, b, c.
  for (size_t i = 0; i < subtree.size(); ++i)
    for (auto& c : subtree[i]->_children)
      subtree.push_back(c.get());
  for (Object* obj : subtree)
    for (auto& c : obj->_components)
      DestroyComponentNow(*c);
  for (Object* obj : subtree)
    for (size_t i = 0; i < _systems.size(); ++i)
      _systems[i]->OnObjectDestroyed(*obj);
  auto& list = o._parent ? o._parent->_children : _roots;
  auto it = std::find_if(list.begin(), list.end(), [&o](const auto& p) { return p.get() == &o; });
  if (it != list.end())
  {
    // Only the top object changes hands; its descendants stay owned by it and are freed with it.
    _doomedObjects.push_back(std::move(*it));
    list.erase(it);
  }
}

void Scene::FlushDestroyed()
{
  // OnDestroy hooks may destroy more; keep going until nothing is left.
  while (!_destroyObjects.empty() || !_destroyComponents.empty())
  {
    std::vector<Ref<Component>> components;
    components.swap(_destroyComponents);
    for (auto& ref : components)
    {
      Component* c = ref.Get();
      if (!c)
        continue;
      DestroyComponentNow(*c);
      auto& list = c->_object->_components;
      auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
      if (it != list.end())
      {
        _doomedComponents.push_back(std::move(*it));
        list.erase(it);
      }
    }
    std::vector<Ref<Object>> objects;
    objects.swap(_destroyObjects);
    for (auto& ref : objects)
      if (Object* o = ref.Get())
        DestroyObjectNow(*o);
  }
  // The destroyed leave the component list while their memory is still there to be read.
  if (_componentsDestroyed)
    std::erase_if(_all, [](const Component* c) { return c->_destroyed; });
  _componentsDestroyed = false;
  _doomedComponents.clear();
  _doomedObjects.clear();
}

} // namespace engine
