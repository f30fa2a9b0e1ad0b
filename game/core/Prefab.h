#pragma once

#include "engine/core/Ref.h"

#include <functional>
#include <string>

namespace engine
{
class Object;
class Scene;
} // namespace engine

// A template object that can be instantiated: our scenes have no generic clone, so a prefab is
// the recipe that builds one copy (objects and components) under a parent.
class Prefab : public engine::Trackable
{
public:
  std::string name;
  std::function<engine::Object&(engine::Scene& scene, engine::Object* parent)> build;

  // A new copy named like the prefab; null parent makes it a scene root.
  engine::Object& Instantiate(engine::Scene& scene, engine::Object* parent) const;
};
