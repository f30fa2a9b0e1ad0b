/*
 * Forwards a component's requests to its owning object and, through it, to the scene with its
 * clock and routine scheduler. _object is null until the component is added to an object, so
 * constructors must not make these calls. The type-name helpers at the end need no owner.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace engine
{

Transform& Component::transform() const
{
  return _object->transform();
}
Scene& Component::scene() const
{
  return _object->scene();
}
const Time& Component::time() const
{
  return _object->scene().time();
}

void Component::SetEnabled(bool enabled)
{
  if (_enabled == enabled)
    return;
  // Stored before the scene is told, so code run by the notification sees the new state.
  _enabled = enabled;
  _object->scene().NotifyEnabledState(*this);
}

bool Component::IsActiveAndEnabled() const
{
  // Tests _destroyed, not _destroyRequested, so a component still counts as active between Destroy
  // and OnDestroy.
  return _enabled && !_destroyed && _object->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine)
{
  if (_destroyRequested || !_object->activeInHierarchy())
  {
    Log::Warning("routine not started: " + TypeName() + " on '" + _object->name() +
                 "' is inactive or destroyed; activate the object first");
    return {};
  }
  return _object->scene().routines().Start(std::move(routine), this);
}

void Component::StopRoutine(const RoutineHandle& handle)
{
  _object->scene().routines().Stop(handle);
}

void Component::Destroy()
{
  _object->scene().RequestDestroy(*this);
}

void Component::StopAllRoutines()
{
  _object->scene().routines().StopAll(this);
}

void Component::FixedUpdate()
{
  _missingHooks |= kFixedUpdateHook;
}
void Component::Update()
{
  _missingHooks |= kUpdateHook;
}
void Component::LateUpdate()
{
  _missingHooks |= kLateUpdateHook;
}

std::string Component::TypeName() const
{
  return DemangledTypeName(typeid(*this));
}

std::string DemangledTypeName(const std::type_info& info)
{
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : info.name();
  // Only the part before the first '<' is searched for a namespace, so engine::Pool<engine::Item>
  // gives Pool<engine::Item>, not Item>.
  const size_t bracket = name.find('<');
  const std::string head = name.substr(0, bracket);
  const size_t colon = head.rfind("::");
  if (colon != std::string::npos)
    name = name.substr(colon + 2);
  return name;
}

} // namespace engine
