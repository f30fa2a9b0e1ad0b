/*
 * Maintains the object tree: ownership, active flags, child order, lookup by name and marking for
 * destruction. An object sits in one owning list, its parent's _children or the scene's _roots,
 * and _parent must agree with that list. Activity changes settle the flags of the whole subtree
 * before the scene is notified. SetActive, SetParent and SetSiblingIndex also bump the scene's
 * _structureChanges counter.
 */
#include "engine/core/Object.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace engine
{

Object::Object(Scene& scene, std::string name)
    : _scene(&scene), _name(std::move(name)), _transform(*this, scene._poseChanges)
{
}

Object::~Object() = default;

Object& Object::CreateChild(std::string name)
{
  return _scene->CreateObject(std::move(name), this);
}

void Object::Attach(std::unique_ptr<Component> component)
{
  component->_object = this;
  // A component added to an object already marked takes over the mark, so StartRoutine refuses it
  // as well.
  if (_destroyRequested)
    component->_destroyRequested = true;
  Component& c = *component;
  _components.push_back(std::move(component));
  _scene->Register(c);
}

void Object::SetActive(bool active)
{
  if (_activeSelf == active)
    return;
  ++_scene->_structureChanges;
  _activeSelf = active;
  RefreshActiveInHierarchy(_parent ? _parent->_activeInHierarchy : true);
  // The refresh only queues components not yet awoken; this runs their set-up now rather than at
  // the next frame.
  if (active)
    _scene->AwakePending();
}

void Object::RefreshActiveInHierarchy(bool parentActive)
{
  const bool now = parentActive && _activeSelf;
  if (now == _activeInHierarchy)
    return;
  // Flags of the whole subtree first, so hooks see a consistent hierarchy.
  std::vector<Object*> changed;
  std::vector<Object*> stack{this};
  while (!stack.empty())
  {
    Object* o = stack.back();
    stack.pop_back();
    const bool pa = o->_parent ? o->_parent->_activeInHierarchy : true;
    const bool value = o == this ? now : pa && o->_activeSelf;
    // An unchanged flag ends the walk of this branch, since nothing below can change either: a
    // child that is itself switched off stays inactive when its parent is activated.
    if (value == o->_activeInHierarchy)
      continue;
    o->_activeInHierarchy = value;
    changed.push_back(o);
    for (auto& c : o->_children)
      stack.push_back(c.get());
  }
  for (Object* o : changed)
  {
    for (auto& c : o->_components)
    {
      if (!o->_activeInHierarchy)
        _scene->routines().StopAll(c.get());
      else if (!c->_awoken)
        _scene->QueueAwake(*c);
      _scene->NotifyEnabledState(*c);
    }
  }
}

void Object::SetParent(Object* newParent, bool worldPositionStays)
{
  if (newParent == _parent)
    return;
  for (Object* p = newParent; p; p = p->_parent)
  {
    if (p == this)
    {
      Log::Error("SetParent refused: '" + newParent->name() + "' is '" + _name +
                 "' or lies below it; an object cannot be its own ancestor");
      return;
    }
  }
  if (newParent && &newParent->scene() != _scene)
  {
    Log::Error("SetParent refused: '" + _name + "' and '" + newParent->name() +
               "' belong to different scenes");
    return;
  }
  // The world pose depends on the parent chain, so it is read before the links change.
  const Vec3 worldPos = _transform.position();
  const Quat worldRot = _transform.rotation();
  const Vec3 worldScale = _transform.lossyScale();

  auto& from = _parent ? _parent->_children : _scene->_roots;
  auto it =
      std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
  // Ownership leaves the slot before the erase, which would otherwise delete this object.
  std::unique_ptr<Object> self = std::move(*it);
  from.erase(it);
  auto& to = newParent ? newParent->_children : _scene->_roots;
  to.push_back(std::move(self));
  _parent = newParent;
  ++_scene->_poseChanges;
  ++_scene->_structureChanges;

  if (worldPositionStays)
  {
    _transform.SetPosition(worldPos);
    _transform.SetRotation(worldRot);
    // Local scale is world scale divided by the new parent's: 6 under a parent of 2 becomes 3. An
    // axis where the parent has 0 takes the world value, avoiding a division by zero.
    const Vec3 ps = newParent ? newParent->transform().lossyScale() : Vec3(1.0f);
    _transform.SetLocalScale(Vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                                  ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                                  ps.z != 0 ? worldScale.z / ps.z : worldScale.z));
  }
  RefreshActiveInHierarchy(newParent ? newParent->_activeInHierarchy : true);
  if (_activeInHierarchy)
    _scene->AwakePending();
}

size_t Object::siblingIndex() const
{
  const auto& list = _parent ? _parent->_children : _scene->_roots;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this)
      return i;
  return 0;
}

void Object::SetSiblingIndex(size_t index)
{
  auto& list = _parent ? _parent->_children : _scene->_roots;
  const size_t from = siblingIndex();
  // The index is the final position, clamped to the last slot: in A B C D, moving A to 2 leaves B
  // C D, then gives B C A D.
  index = std::min(index, list.size() - 1);
  ++_scene->_structureChanges;
  auto self = std::move(list[from]);
  list.erase(list.begin() + static_cast<long>(from));
  list.insert(list.begin() + static_cast<long>(index), std::move(self));
}

// Takes one name per step: "arm/hand" picks the first child named arm and looks for hand below
// that one only, without trying a second arm. An empty path gives null, because current never
// leaves this object.
Object* Object::Find(std::string_view path) const
{
  const Object* current = this;
  while (!path.empty() && current)
  {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    const Object* next = nullptr;
    for (const auto& c : current->_children)
      if (c->_name == head)
      {
        next = c.get();
        break;
      }
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Object*>(current == this ? nullptr : current);
}

Object* Object::FindDeep(std::string_view name) const
{
  for (const auto& c : _children)
  {
    if (c->_name == name)
      return c.get();
    if (Object* found = c->FindDeep(name))
      return found;
  }
  return nullptr;
}

void Object::Destroy()
{
  // Marking covers the whole subtree, so a later Destroy on a child returns here and adds no
  // second request.
  if (_destroyRequested)
    return;
  MarkDestroyed();
  _scene->RequestDestroy(*this);
}

void Object::MarkDestroyed()
{
  _destroyRequested = true;
  for (auto& c : _components)
    c->_destroyRequested = true;
  for (auto& c : _children)
    c->MarkDestroyed();
}

} // namespace engine
