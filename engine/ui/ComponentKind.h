#pragma once

#include <cstdint>

namespace engine
{
class Component;
class Object;
} // namespace engine

namespace engine::ui
{

// What a component is to the UI's traversals, which visit every UI object several times a frame.
// The UI's base classes mark themselves in their constructors (Component::kinds), so the kind is
// known from the moment the component exists, without a cast or a look-up.
enum ComponentKind : uint8_t
{
  kRectKind = 1,
  kCanvasKind = 2,
  kGroupKind = 4,
  kGraphicKind = 8,
  kSelectableKind = 16,
  kLayoutKind = 32,
};

// Calls fn(T&) for each component of `object` of the kind (which must name T, or a class derived
// from T), in component order.
template <class T, class Fn> void ForEachOfKind(const Object& object, uint8_t kind, Fn&& fn);

} // namespace engine::ui

#include "engine/core/Object.h"

namespace engine::ui
{
inline uint8_t KindOf(const Component& component)
{
  return component.kinds();
}

template <class T, class Fn> void ForEachOfKind(const Object& object, uint8_t kind, Fn&& fn)
{
  for (const auto& c : object.components())
    if (KindOf(*c) & kind)
      fn(static_cast<T&>(*c));
}
} // namespace engine::ui
