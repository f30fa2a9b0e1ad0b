#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

#include <vector>

namespace engine::ui
{

class Graphic;
class ToggleGroup;

// An on/off control: a click flips it. In a group that does not allow switching off, a toggle
// that is the only one on stays on; turning one on turns the group's others off (each raising
// OnValueChanged(false) before the new one raises OnValueChanged(true)).
class Toggle : public Selectable
{
public:
  // Raised with the new value whenever it changes (not by SetIsOnWithoutNotify).
  Event<bool> OnValueChanged;
  // The mark shown while on: enabled exactly while the toggle is on.
  Ref<Graphic> graphic;

  bool isOn() const { return _isOn; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  ToggleGroup* group() const { return _group.Get(); }
  // Joins `group` (null: none). A toggle that is on turns the group's others off.
  void SetGroup(ToggleGroup* group);

protected:
  void Awake() override;
  void OnDestroy() override;
  void OnPointerClick() override { SetIsOn(!_isOn); }

private:
  friend class ToggleGroup;
  // `byGroup`: the group turns this one off for another, which a group without switch-off allows.
  void Set(bool on, bool notify, bool byGroup);
  void ShowMark();

  bool _isOn = false;
  Ref<ToggleGroup> _group;
};

// A set of toggles of which at most one is on (exactly one once one is on, unless
// `allowSwitchOff`).
class ToggleGroup : public Component
{
public:
  bool allowSwitchOff = false;

  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  std::vector<Toggle*> toggles() const;
  void SetAllTogglesOff(bool notify = true);
  // Turns every toggle of the group but `toggle` off.
  void NotifyToggleOn(Toggle& toggle, bool notify = true);

private:
  friend class Toggle;
  void Register(Toggle& toggle);
  void Unregister(const Toggle& toggle);
  std::vector<Ref<Toggle>> _toggles;
};

} // namespace engine::ui
