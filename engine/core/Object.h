#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

class Scene;

// A scene object: a name, an active flag, a transform, components and children. The scene owns
// root objects, every object owns its children and components. Destroy() is deferred to the end
// of the frame; until then the object still exists but IsDestroyed() is true.
class Object : public Trackable
{
public:
  Object(Scene& scene, std::string name);
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object() override;

  Scene& scene() const { return *_scene; }
  Transform& transform() { return _transform; }
  const Transform& transform() const { return _transform; }

  const std::string& name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  int layer = 0;
  std::string tag;

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const { return _activeInHierarchy; }
  // Activating runs the set-up of components not yet set up and OnEnable of the others;
  // deactivating runs OnDisable and stops the routines of every component below.
  void SetActive(bool active);

  Object* parent() const { return _parent; }
  const std::vector<std::unique_ptr<Object>>& children() const { return _children; }
  size_t childCount() const { return _children.size(); }
  Object& child(size_t index) const { return *_children.at(index); }
  Object& CreateChild(std::string name);
  // Moves this object under `newParent` (null: a scene root). Refuses to make an object its own
  // ancestor. See Transform::SetParent.
  void SetParent(Object* newParent, bool worldPositionStays = true);
  size_t siblingIndex() const;
  void SetSiblingIndex(size_t index);
  // A direct child by name, or a path of names separated by '/'; null when none.
  Object* Find(std::string_view path) const;
  // A descendant (depth first) by name; null when none.
  Object* FindDeep(std::string_view name) const;

  template <class T, class... Args> T& AddComponent(Args&&... args)
  {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

  template <class T> T* GetComponent() const
  {
    for (const auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed)
        return t;
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponents() const
  {
    std::vector<T*> out;
    for (const auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed)
        out.push_back(t);
    return out;
  }
  // This object first, then its descendants depth first.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const
  {
    if (!includeInactive && !_activeInHierarchy)
      return nullptr;
    if (auto* t = GetComponent<T>())
      return t;
    for (const auto& c : _children)
      if (auto* t = c->GetComponentInChildren<T>(includeInactive))
        return t;
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
  {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // This object first, then its ancestors.
  template <class T> T* GetComponentInParent() const
  {
    for (const Object* o = this; o; o = o->_parent)
      if (auto* t = o->GetComponent<T>())
        return t;
    return nullptr;
  }

  // Deferred to the end of the frame: the object, its children and their components.
  void Destroy();
  bool IsDestroyed() const { return _destroyRequested; }

private:
  friend class Scene;
  friend class Component;
  friend class Transform;
  template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const
  {
    if (!includeInactive && !_activeInHierarchy)
      return;
    for (auto* t : GetComponents<T>())
      out.push_back(t);
    for (const auto& c : _children)
      c->CollectInChildren<T>(out, includeInactive);
  }
  void Attach(std::unique_ptr<Component> component);
  void RefreshActiveInHierarchy(bool parentActive);
  void MarkDestroyed();

  Scene* _scene;
  std::string _name;
  Transform _transform;
  Object* _parent = nullptr; // non-owning; the parent owns this object
  std::vector<std::unique_ptr<Object>> _children;
  std::vector<std::unique_ptr<Component>> _components;
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _destroyRequested = false;
};

template <class T> T* Component::GetComponent() const
{
  return _object->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const
{
  return _object->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const
{
  return _object->GetComponentInParent<T>();
}

} // namespace engine
