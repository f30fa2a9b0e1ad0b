#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/Prefab.h"

#include <vector>

namespace engine
{
class Object;
class Scene;
} // namespace engine

namespace ToolScripts
{

// Added to every object the pool creates: the template it was made from.
class PoolObjectFlag : public engine::Component
{
public:
  engine::Ref<Prefab> Spawner;
};

// A pool of objects spawned from templates (chosen by index), reused instead of created and
// destroyed. The pool holds the free objects; an object handed out belongs to its user until it
// comes back through AddObjectToPool.
class PoolManager
{
public:
  explicit PoolManager(engine::Scene& scene) : _scene(scene) {}

  void SetUnits(const std::vector<engine::Ref<Prefab>>& units) { _units = units; }
  // Deactivates the object and keeps it as free.
  void AddObjectToPool(engine::Object& object);
  // A free object made from template `index`, active and under `parent` (null: a scene root);
  // a new one when none is free. Null for an index with no template.
  engine::Object* GetObjectFromPool(int index, engine::Object* parent);
  // Destroys every free object.
  void ClearPool();
  // The number of templates.
  int GetObjectCount() const { return static_cast<int>(_units.size()); }
  size_t FreeObjectCount() const { return _objectsInPool.size(); }

private:
  engine::Scene& _scene;
  std::vector<engine::Ref<Prefab>> _units;
  std::vector<engine::Ref<engine::Object>> _objectsInPool;
};

} // namespace ToolScripts
