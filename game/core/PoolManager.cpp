/*
 * Hands out objects by template index, reusing a free one whose PoolObjectFlag names that template
 * and building one otherwise. A handed-out object is off the free list until AddObjectToPool
 * brings it back.
 */
#include "game/core/PoolManager.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace ToolScripts
{

void PoolManager::AddObjectToPool(engine::Object& object)
{
  object.SetActive(false);
  _objectsInPool.emplace_back(&object);
}

engine::Object* PoolManager::GetObjectFromPool(int index, engine::Object* parent)
{
  if (index < 0 || index >= static_cast<int>(_units.size()) || !_units[static_cast<size_t>(index)])
    return nullptr;
  Prefab* unit = _units[static_cast<size_t>(index)].Get();
  // Objects destroyed while free leave empty references; they go first because the loop uses each
  // candidate without a null check.
  std::erase_if(_objectsInPool, [](const engine::Ref<engine::Object>& o) { return !o; });
  for (auto it = _objectsInPool.begin(); it != _objectsInPool.end(); ++it)
  {
    engine::Object* candidate = it->Get();
    const auto* flag = candidate->GetComponent<PoolObjectFlag>();
    if (!flag || flag->Spawner.Get() != unit)
      continue;
    _objectsInPool.erase(it);
    candidate->SetActive(true);
    candidate->SetParent(parent, true);
    return candidate;
  }
  engine::Object& created = unit->Instantiate(_scene, parent);
  // Without this mark the object could not be matched to its template once returned.
  created.AddComponent<PoolObjectFlag>().Spawner = unit;
  created.SetActive(true);
  return &created;
}

void PoolManager::ClearPool()
{
  for (const auto& ref : _objectsInPool)
    if (engine::Object* o = ref.Get())
      o->Destroy();
  _objectsInPool.clear();
}

} // namespace ToolScripts
