/*
 * Runs the prefab's recipe, or creates a bare object when it has none, and names the result after
 * the prefab.
 */
#include "game/core/Prefab.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

engine::Object& Prefab::Instantiate(engine::Scene& scene, engine::Object* parent) const
{
  engine::Object& copy = build ? build(scene, parent) : scene.CreateObject(name, parent);
  copy.SetName(name);
  return copy;
}
