/*
 * Keeps a toggle's value, its mark and its group in step. Every change of value goes through Set:
 * turning a toggle on makes the group call Set on the others, with byGroup lifting the rule that
 * one must stay on. A toggle enters the group's list in SetGroup and leaves it there or on
 * destruction.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine::ui
{

void Toggle::SetIsOn(bool on)
{
  Set(on, true, false);
}

void Toggle::SetIsOnWithoutNotify(bool on)
{
  Set(on, false, false);
}

void Toggle::Set(bool on, bool notify, bool byGroup)
{
  if (on == _isOn)
    return;
  ToggleGroup* g = _group.Get();
  if (!on && g && !g->allowSwitchOff && !byGroup)
  {
    const auto active = g->ActiveToggles();
    const bool otherOn =
        std::any_of(active.begin(), active.end(), [this](const Toggle* t) { return t != this; });
    if (!otherOn)
      return;
  }
  // Stored before the group is told, so handlers of the others' events already read this toggle as
  // on.
  _isOn = on;
  ShowMark();
  if (on && g)
    g->NotifyToggleOn(*this, notify);
  if (notify)
    OnValueChanged.Invoke(_isOn);
}

void Toggle::ShowMark()
{
  if (Graphic* mark = graphic.Get())
    mark->SetEnabled(_isOn);
}

void Toggle::SetGroup(ToggleGroup* group)
{
  if (group == _group.Get())
    return;
  if (ToggleGroup* old = _group.Get())
    old->Unregister(*this);
  _group = group;
  if (group)
  {
    group->Register(*this);
    // Joining while on switches the others off and raises their events, since notify defaults to
    // true.
    if (_isOn)
      group->NotifyToggleOn(*this);
  }
}

void Toggle::Awake()
{
  Selectable::Awake();
  ShowMark();
}

void Toggle::OnDestroy()
{
  if (ToggleGroup* g = _group.Get())
    g->Unregister(*this);
}

void ToggleGroup::Register(Toggle& toggle)
{
  if (std::find(_toggles.begin(), _toggles.end(), &toggle) == _toggles.end())
    _toggles.emplace_back(&toggle);
}

void ToggleGroup::Unregister(const Toggle& toggle)
{
  // Also sweeps out references that have become empty.
  std::erase_if(_toggles, [&](const Ref<Toggle>& t) { return t.Get() == &toggle || t.IsEmpty(); });
}

std::vector<Toggle*> ToggleGroup::toggles() const
{
  std::vector<Toggle*> out;
  for (const auto& t : _toggles)
    if (Toggle* toggle = t.Get(); toggle && !toggle->IsDestroyed())
      out.push_back(toggle);
  return out;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const
{
  std::vector<Toggle*> out;
  for (Toggle* t : toggles())
    if (t->isOn())
      out.push_back(t);
  return out;
}

bool ToggleGroup::AnyTogglesOn() const
{
  return !ActiveToggles().empty();
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify)
{
  // Walks a copy of the list, so a handler that joins or leaves the group does not disturb the
  // loop.
  for (Toggle* t : toggles())
    if (t != &toggle)
      t->Set(false, notify, true);
}

void ToggleGroup::SetAllTogglesOff(bool notify)
{
  // Passing byGroup clears even the last toggle when allowSwitchOff is false.
  for (Toggle* t : toggles())
    t->Set(false, notify, true);
}

} // namespace engine::ui
