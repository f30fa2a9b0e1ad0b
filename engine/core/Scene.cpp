#include "engine/core/Scene.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <string>

namespace engine
{

namespace
{
// Sets a flag for the life of a scope and clears it however the scope ends.
class FlagScope
{
public:
  explicit FlagScope(bool& flag) : _flag(flag) { _flag = true; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;
  ~FlagScope() { _flag = false; }

private:
  bool& _flag;
};
} // namespace

// A hook that throws stops there: the exception is logged with the component, its object and the
// hook, and the frame goes on with the next call.
template <class Fn> void Scene::CallHook(Component& c, const char* hook, Fn&& call)
{
  const auto report = [&](const char* what)
  { Log::Error(c.TypeName() + " on '" + c._object->name() + "' threw in " + hook + ": " + what); };
  try
  {
    call();
  }
  catch (const std::exception& e)
  {
    report(e.what());
  }
  catch (...)
  {
    report("an unknown exception");
  }
}

// The scheduler keeps a reference to _time, so _time must stay declared before _routines in the
// class.
Scene::Scene(uint64_t seed) : _random(seed), _routines(_time) {}

size_t Scene::NextSystemSlot()
{
  static std::atomic<size_t> next{0};
  return next++;
}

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
      CallHook(*c, "OnDisable", [c] { c->OnDisable(); });
    }
  }
  for (size_t i = 0; i < _all.size(); ++i)
  {
    Component* c = _all[i];
    if (c->_awoken && !c->_destroyed)
    {
      c->_destroyed = true;
      CallHook(*c, "OnDestroy", [c] { c->OnDestroy(); });
    }
  }
  _routines.Clear();
  _roots.clear();
  _systems.clear();
  _systemBySlot.clear();
}

Object& Scene::CreateObject(std::string name, Object* parent)
{
  auto object = std::make_unique<Object>(*this, std::move(name));
  Object& ref = *object;
  ++_structureChanges;
  if (parent)
  {
    ref._parent = parent;
    ref._activeInHierarchy = parent->_activeInHierarchy;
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
  ++_structureChanges;
  c._order = _nextOrder++;
  _all.emplace_back(&c);
  // A component of an inactive object is queued when its object becomes active.
  if (c._object->activeInHierarchy())
    QueueAwake(c);
}

void Scene::QueueAwake(Component& c)
{
  if (c._awakeQueued || c._awoken || c._destroyed)
    return;
  c._awakeQueued = true;
  _pendingAwake.emplace_back(&c);
}

void Scene::AwakePending()
{
  // Awake may add components or activate objects; keep going until nothing new is due.
  while (!_pendingAwake.empty())
  {
    std::vector<Ref<Component>> pending;
    pending.swap(_pendingAwake);
    std::erase_if(pending, [](const Ref<Component>& ref) { return ref.IsEmpty(); });
    // Activations queue their components as they come; set-ups run in registration order.
    std::stable_sort(pending.begin(), pending.end(),
                     [](const Ref<Component>& a, const Ref<Component>& b)
                     { return a.Get()->_order < b.Get()->_order; });
    for (auto& ref : pending)
    {
      Component* c = ref.Get();
      if (!c)
        continue;
      c->_awakeQueued = false;
      // Deactivated since it was queued: the next activation queues it again.
      if (c->_awoken || c->_destroyed || !c->_object->activeInHierarchy())
        continue;
      c->_awoken = true;
      CallHook(*c, "Awake", [c] { c->Awake(); });
      NotifyEnabledState(*c);
    }
  }
}

void Scene::NotifyEnabledState(Component& c)
{
  ++_structureChanges;
  if (!c._awoken || c._destroyed)
    return;
  const bool on = c.IsActiveAndEnabled() && !c._destroyRequested;
  if (on && !c._enableNotified)
  {
    c._enableNotified = true;
    CallHook(c, "OnEnable", [&c] { c.OnEnable(); });
    if (!c._started)
      _pendingStart.emplace_back(&c);
    else
      ListHooks(c);
  }
  else if (!on && c._enableNotified)
  {
    c._enableNotified = false;
    CallHook(c, "OnDisable", [&c] { c.OnDisable(); });
    UnlistHooks(c);
  }
}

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
      CallHook(*c, "Start", [c] { c->Start(); });
      ListHooks(*c);
    }
  }
}

void Scene::HookList::Insert(Component& c)
{
  const size_t at = After(c._order);
  if (at > 0 && items[at - 1] == &c)
    return;
  items.insert(items.begin() + static_cast<long>(at), &c);
  ++version;
}

void Scene::HookList::Erase(Component& c)
{
  const size_t at = After(c._order);
  if (at == 0 || items[at - 1] != &c)
    return;
  items.erase(items.begin() + static_cast<long>(at - 1));
  ++version;
}

size_t Scene::HookList::After(uint64_t order) const
{
  auto it = std::upper_bound(items.begin(), items.end(), order,
                             [](uint64_t o, const Component* c) { return o < c->_order; });
  return static_cast<size_t>(it - items.begin());
}

void Scene::ListHooks(Component& c)
{
  if (!c._started || !c._enableNotified || c._destroyed)
    return;
  const auto list = [&](HookList& hooks, uint8_t hook)
  {
    if ((c._missingHooks & hook) || (c._listedHooks & hook))
      return;
    hooks.Insert(c);
    c._listedHooks |= hook;
  };
  list(_fixedUpdates, Component::kFixedUpdateHook);
  list(_updates, Component::kUpdateHook);
  list(_lateUpdates, Component::kLateUpdateHook);
}

void Scene::UnlistHooks(Component& c)
{
  const auto unlist = [&](HookList& hooks, uint8_t hook)
  {
    if (!(c._listedHooks & hook))
      return;
    hooks.Erase(c);
    c._listedHooks &= static_cast<uint8_t>(~hook);
  };
  unlist(_fixedUpdates, Component::kFixedUpdateHook);
  unlist(_updates, Component::kUpdateHook);
  unlist(_lateUpdates, Component::kLateUpdateHook);
}

void Scene::Walk(HookList& list, uint8_t hook, const char* name, void (Component::*fn)())
{
  // No copy: a hook that changes the list makes the walk look its place up again, so it goes on
  // with the components registered after the one just called, as they are now. Deletion only
  // happens at the end of the frame, so the pointers stay valid for the pass.
  uint64_t version = list.version;
  for (size_t i = 0; i < list.items.size();)
  {
    Component* c = list.items[i];
    // As IsActiveAndEnabled, read in place: the walk's hottest test.
    if (!c->_destroyRequested && c->_enabled && !c->_destroyed && c->_object->_activeInHierarchy)
    {
      CallHook(*c, name, [c, fn] { (c->*fn)(); });
      // The class has no such hook: it leaves the list for good.
      if (c->_missingHooks & hook)
      {
        list.Erase(*c);
        c->_listedHooks &= static_cast<uint8_t>(~hook);
      }
    }
    if (list.version == version)
    {
      ++i;
      continue;
    }
    version = list.version;
    i = list.After(c->_order);
  }
}

void Scene::Step(float unscaledDelta)
{
  if (!STITCHWORKS_ASSERT(!_inFrame, "Scene::Step refused: a frame is already running (Step "
                                     "called from a hook)"))
    return;
  // Cleared however the frame ends, so that a frame cut short by a system does not refuse the next.
  const FlagScope inFrame(_inFrame);
  _time.BeginFrame(unscaledDelta);
  AwakePending();
  RunStarts();

  // Index loops: a hook may create a system through System<T>(), which grows the list.
  for (size_t i = 0; i < _systems.size(); ++i)
    _systems[i]->OnInput();

  _fixedAccumulator += _time.deltaTime();
  while (_fixedAccumulator >= Time::kFixedDeltaTime - 1e-6f)
  {
    _fixedAccumulator -= Time::kFixedDeltaTime;
    Walk(_fixedUpdates, Component::kFixedUpdateHook, "FixedUpdate", &Component::FixedUpdate);
    for (size_t i = 0; i < _systems.size(); ++i)
      _systems[i]->OnFixedStep();
  }

  Walk(_updates, Component::kUpdateHook, "Update", &Component::Update);
  for (size_t i = 0; i < _systems.size(); ++i)
    _systems[i]->OnTweens();
  _routines.Tick();
  Walk(_lateUpdates, Component::kLateUpdateHook, "LateUpdate", &Component::LateUpdate);
  for (size_t i = 0; i < _systems.size(); ++i)
    _systems[i]->OnRender();
  _routines.TickEndOfFrame();
  for (size_t i = 0; i < _systems.size(); ++i)
    _systems[i]->OnEndOfFrame();
  FlushDestroyed();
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
  ++_structureChanges;
  _destroyObjects.emplace_back(&o);
}

void Scene::RequestDestroy(Component& c)
{
  if (c._destroyRequested)
    return;
  ++_structureChanges;
  c._destroyRequested = true;
  _destroyComponents.emplace_back(&c);
}

void Scene::DestroyComponentNow(Component& c)
{
  _componentsDestroyed = true;
  if (c._enableNotified)
  {
    c._enableNotified = false;
    CallHook(c, "OnDisable", [&c] { c.OnDisable(); });
  }
  _routines.StopAll(&c);
  if (c._awoken && !c._destroyed)
  {
    c._destroyed = true;
    CallHook(c, "OnDestroy", [&c] { c.OnDestroy(); });
  }
  c._destroyed = true;
}

void Scene::DestroyObjectNow(Object& o)
{
  ++_structureChanges;
  std::vector<Object*> subtree{&o};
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
  // The destroyed leave the component lists while their memory is still there to be read.
  if (_componentsDestroyed)
  {
    const auto destroyed = [](const Component* c) { return c->_destroyed; };
    std::erase_if(_all, destroyed);
    for (HookList* hooks : {&_fixedUpdates, &_updates, &_lateUpdates})
      if (std::erase_if(hooks->items, destroyed) > 0)
        ++hooks->version;
  }
  _componentsDestroyed = false;
  _doomedComponents.clear();
  _doomedObjects.clear();
}

} // namespace engine
