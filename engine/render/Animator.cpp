/*
 * Builds animation state machines through chainable calls and plays them by tracking time, events
 * and transitions for each layer. SetController copies the parameter defaults into values keyed by
 * name hash and enters a start state where a layer has one. Step then advances each layer's clock,
 * raises the events it passed and takes at most one transition. Start states, Play and transitions
 * all go through Enter. The values are shared between layers, while layer states are indices into
 * the controller, so its lists must keep their order while it is in use.
 */
#include "engine/render/Animator.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <cmath>

namespace engine
{

using Type = AnimatorController::Parameter::Type;

namespace
{
// The returned reference points into the vector, so it holds only until the next parameter is
// added.
AnimatorController::Parameter& AddParameter(AnimatorController& c, std::string name, Type type)
{
  c.parameters.push_back({std::move(name), type});
  return c.parameters.back();
}

// The layer at `index` (below 0: the first), added with those before it when missing.
AnimatorController::Layer& LayerAt(AnimatorController& c, int index)
{
  if (index < 0)
    index = 0;
  // Asking for layer 2 of an empty controller creates layers 0, 1 and 2. Growing may move the
  // layers, so references from earlier calls must not be kept.
  if (static_cast<size_t>(index) >= c.layers.size())
    c.layers.resize(static_cast<size_t>(index) + 1);
  return c.layers[static_cast<size_t>(index)];
}
} // namespace

AnimatorController& AnimatorController::AddTrigger(std::string parameterName)
{
  AddParameter(*this, std::move(parameterName), Type::Trigger);
  return *this;
}

AnimatorController& AnimatorController::AddBool(std::string parameterName, bool value)
{
  AddParameter(*this, std::move(parameterName), Type::Bool).defaultBool = value;
  return *this;
}

AnimatorController& AnimatorController::AddFloat(std::string parameterName, float value)
{
  AddParameter(*this, std::move(parameterName), Type::Float).defaultFloat = value;
  return *this;
}

AnimatorController& AnimatorController::AddInt(std::string parameterName, int value)
{
  AddParameter(*this, std::move(parameterName), Type::Int).defaultInt = value;
  return *this;
}

AnimatorController& AnimatorController::AddState(std::string stateName, float length, bool loop,
                                                 int layer)
{
  State s;
  s.name = std::move(stateName);
  s.length = length;
  s.loop = loop;
  LayerAt(*this, layer).states.push_back(std::move(s));
  return *this;
}

AnimatorController& AnimatorController::AddTriggerTransition(std::string from, std::string to,
                                                             std::string trigger, int layer)
{
  Transition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.conditions.push_back({Condition::Mode::If, std::move(trigger), 0.0f});
  LayerAt(*this, layer).transitions.push_back(std::move(t));
  return *this;
}

AnimatorController& AnimatorController::AddExitTransition(std::string from, std::string to,
                                                          int layer)
{
  Transition t;
  t.from = std::move(from);
  t.to = std::move(to);
  // With no condition added, time alone fires this transition: normalised time counts cycles, so
  // 1.0 is the end of the first one.
  t.hasExitTime = true;
  t.exitTime = 1.0f;
  LayerAt(*this, layer).transitions.push_back(std::move(t));
  return *this;
}

int Animator::StringToHash(std::string_view name)
{
  // 32-bit FNV-1a. The arithmetic is unsigned so that overflow wraps, and the bytes are read as
  // unsigned char so that values above 127 do not sign-extend on platforms where char is signed.
  uint32_t h = 2166136261u;
  for (unsigned char c : name)
  {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller)
{
  _controller = std::move(controller);
  // Emptied before the null check, so a null controller also drops the old values and layer
  // states. The records of fired triggers and played states are kept.
  _values.clear();
  _layers.clear();
  if (!_controller)
    return;
  for (const auto& p : _controller->parameters)
  {
    Value v{StringToHash(p.name), p.type};
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    // Only a Bool takes its default here; a trigger starts unset whatever defaultBool holds.
    v.b = p.type == Type::Bool && p.defaultBool;
    _values.push_back(v);
  }
  // Must come before the loop, as Enter indexes _layers.
  _layers.resize(_controller->layers.size());
  for (size_t l = 0; l < _controller->layers.size(); ++l)
  {
    const auto& layer = _controller->layers[l];
    // No default name means the first state, or -1 for a layer without states. A default name that
    // matches no state also gives -1, and the layer is then not entered.
    int state = layer.defaultState.empty() ? (layer.states.empty() ? -1 : 0)
                                           : StateIndex(static_cast<int>(l), layer.defaultState);
    if (state >= 0)
      Enter(static_cast<int>(l), state, 0.0f, false);
  }
}

Animator::Value* Animator::Find(int hash)
{
  for (auto& v : _values)
    if (v.hash == hash)
      return &v;
  return nullptr;
}

const Animator::Value* Animator::Find(int hash) const
{
  for (const auto& v : _values)
    if (v.hash == hash)
      return &v;
  return nullptr;
}

// The type counts only when the value is added; an existing value keeps the type it has. The
// reference holds until the next addition.
Animator::Value& Animator::FindOrAdd(int hash, Type type)
{
  if (Value* v = Find(hash))
    return *v;
  // Once added below, the value is found and this point is not reached again for its hash. The
  // list matters after SetController has emptied _values: it keeps the same hash from being
  // reported twice. Without a controller the value is added silently.
  if (_controller &&
      std::find(_warnedHashes.begin(), _warnedHashes.end(), hash) == _warnedHashes.end())
  {
    _warnedHashes.push_back(hash);
    Log::Warning("Animator on '" + object().name() + "': controller '" + _controller->name +
                 "' has no parameter with hash " + std::to_string(hash));
  }
  _values.push_back(Value{hash, type});
  return _values.back();
}

void Animator::SetTrigger(int hash)
{
  // Each call is recorded, even when the trigger is already set, and neither ResetTrigger nor
  // Consume takes the record back.
  _firedTriggers.push_back(hash);
  FindOrAdd(hash, Type::Trigger).b = true;
}

void Animator::ResetTrigger(int hash)
{
  if (Value* v = Find(hash))
    v->b = false;
}

void Animator::SetBool(int hash, bool value)
{
  FindOrAdd(hash, Type::Bool).b = value;
}

bool Animator::GetBool(int hash) const
{
  const Value* v = Find(hash);
  return v && v->b;
}

void Animator::SetFloat(int hash, float value)
{
  FindOrAdd(hash, Type::Float).f = value;
}

float Animator::GetFloat(int hash) const
{
  const Value* v = Find(hash);
  return v ? v->f : 0.0f;
}

void Animator::SetInteger(int hash, int value)
{
  FindOrAdd(hash, Type::Int).i = value;
}

int Animator::GetInteger(int hash) const
{
  const Value* v = Find(hash);
  return v ? v->i : 0;
}

int Animator::StateIndex(int layer, std::string_view name) const
{
  return StateIndex(layer, StringToHash(name));
}

// Names are compared by hash and the first match wins. Returns -1 for a missing controller, a
// layer out of range or an unknown state.
int Animator::StateIndex(int layer, int hash) const
{
  if (!_controller || layer < 0 || static_cast<size_t>(layer) >= _controller->layers.size())
    return -1;
  const auto& states = _controller->layers[static_cast<size_t>(layer)].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (StringToHash(states[i].name) == hash)
      return static_cast<int>(i);
  return -1;
}

bool Animator::HasState(int layer, int stateHash) const
{
  return StateIndex(layer, stateHash) >= 0;
}

const AnimatorController::State* Animator::StateAt(int layer) const
{
  if (!_controller || layer < 0 || static_cast<size_t>(layer) >= _layers.size())
    return nullptr;
  const int s = _layers[static_cast<size_t>(layer)].state;
  if (s < 0)
    return nullptr;
  return &_controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(s)];
}

// Both indices must be valid, as nothing is checked here; callers get the state from StateIndex or
// test the list first.
void Animator::Enter(int layer, int state, float normalizedTime, bool record)
{
  LayerState& ls = _layers[static_cast<size_t>(layer)];
  ls.state = state;
  ls.normalizedTime = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
  const auto& s =
      _controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
  // Recorded before the callback, so a handler that asks WasStatePlayed already sees this state.
  // Start states pass false and leave no record.
  if (record)
    _playedStates.push_back(StringToHash(s.name));
  OnStateEntered(layer, s.name);
}

void Animator::Play(int stateHash, int layer, float normalizedTime)
{
  int target = layer;
  int state = -1;
  // A negative layer searches the layers in order and plays on the first that has the state.
  if (layer < 0)
  {
    for (int l = 0; l < layerCount() && state < 0; ++l)
      if ((state = StateIndex(l, stateHash)) >= 0)
        target = l;
  }
  else
    state = StateIndex(layer, stateHash);
  if (state < 0)
  {
    Log::Warning(
        "Animator on '" + object().name() + "': no state with hash " + std::to_string(stateHash) +
        (layer >= 0 ? " on layer " + std::to_string(layer) : std::string()) + "; Play ignored");
    return;
  }
  Enter(target, state, normalizedTime, true);
}

Animator::StateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const
{
  StateInfo info;
  const auto* s = StateAt(layer);
  if (!s)
    return info;
  info.name = s->name;
  info.nameHash = StringToHash(s->name);
  info.normalizedTime = _layers[static_cast<size_t>(layer)].normalizedTime;
  info.length = s->length;
  info.loop = s->loop;
  return info;
}

int Animator::TriggerCount(std::string_view name) const
{
  const int h = StringToHash(name);
  return static_cast<int>(std::count(_firedTriggers.begin(), _firedTriggers.end(), h));
}

bool Animator::WasStatePlayed(std::string_view name) const
{
  const int h = StringToHash(name);
  return std::find(_playedStates.begin(), _playedStates.end(), h) != _playedStates.end();
}

void Animator::ClearRecords()
{
  _firedTriggers.clear();
  _playedStates.clear();
}

// All conditions must hold, so an empty list is true. A parameter without a value fails in every
// mode, IfNot included.
bool Animator::ConditionsHold(const AnimatorController::Transition& t) const
{
  using Mode = AnimatorController::Condition::Mode;
  for (const auto& c : t.conditions)
  {
    const Value* v = Find(StringToHash(c.parameter));
    if (!v)
      return false;
    // Integers are compared as floats, so Equals and NotEqual are exact only up to 2^24 in
    // magnitude.
    const float number = v->type == Type::Int ? static_cast<float>(v->i) : v->f;
    bool ok = false;
    switch (c.mode)
    {
    case Mode::If:
      ok = v->b;
      break;
    case Mode::IfNot:
      ok = !v->b;
      break;
    case Mode::Greater:
      ok = number > c.threshold;
      break;
    case Mode::Less:
      ok = number < c.threshold;
      break;
    case Mode::Equals:
      ok = number == c.threshold;
      break;
    case Mode::NotEqual:
      ok = number != c.threshold;
      break;
    }
    if (!ok)
      return false;
  }
  return true;
}

void Animator::Consume(const AnimatorController::Transition& t)
{
  for (const auto& c : t.conditions)
    if (Value* v = Find(StringToHash(c.parameter)); v && v->type == Type::Trigger)
      v->b = false;
}

void Animator::Update()
{
  Step(scene().time().deltaTime());
}

void Animator::Step(float dt)
{
  if (!_controller)
    return;
  for (int l = 0; l < layerCount(); ++l)
  {
    const auto& layer = _controller->layers[static_cast<size_t>(l)];
    LayerState& ls = _layers[static_cast<size_t>(l)];
    if (ls.state < 0)
      continue;
    const auto& state = layer.states[static_cast<size_t>(ls.state)];
    const float before = ls.normalizedTime;
    // Cycles per second. With speed 1, state speed 2 and length 4 the rate is 0.5, so a dt of 0.1
    // adds 0.05.
    const float rate = state.length > 0.0f ? speed * state.speed / state.length : 0.0f;
    // A state without length counts as finished at once, which lets a transition with exit time 1
    // fire in the same step.
    float after = state.length > 0.0f ? before + dt * rate : std::max(before, 1.0f);
    // Stops at the end of the cycle. A state entered at 1.5 holds there instead of being pulled
    // back to 1, which is why the limit includes before.
    if (!state.loop)
      after = std::min(after, std::max(before, 1.0f));
    ls.normalizedTime = after;
    // Events whose point of the cycle was passed in this step (every cycle, for loops).
    if (after > before)
      for (const auto& e : state.events)
      {
        // The first time strictly after before at which the event is due. For before = 1.9 and an
        // event at 0.25, floor(1.65) + 1 + 0.25 = 2.25. When before is exactly on the event the
        // result is one cycle later, so an event that ended the last step is not raised again.
        const float first = std::floor(before - e.normalizedTime) + 1.0f + e.normalizedTime;
        if (state.loop)
        {
          for (float at = first; at <= after; at += 1.0f)
            OnAnimationEvent(e.name);
        }
        else if (before < e.normalizedTime && e.normalizedTime <= after)
          OnAnimationEvent(e.name);
      }
    // The state entered by the handler is left alone until the next step, since the transitions
    // below would be judged for the old one.
    if (ls.state < 0 || &layer.states[static_cast<size_t>(ls.state)] != &state)
      continue; // an event handler switched the state
    // The first transition that can fire: from any state first, then from this one.
    const AnimatorController::Transition* chosen = nullptr;
    // Transitions from any state take priority wherever they stand in the list; within a pass,
    // list order decides.
    for (int pass = 0; pass < 2 && !chosen; ++pass)
      for (const auto& t : layer.transitions)
      {
        const bool fromAny = t.from.empty();
        if ((pass == 0) != fromAny)
          continue;
        if (!fromAny && t.from != state.name)
          continue;
        // Without this, an unconditional transition from any state would re-enter its own target
        // on each step and hold its time at 0.
        if (fromAny && t.to == state.name && !t.hasExitTime && t.conditions.empty())
          continue;
        // Time is not wrapped for loops, so once the exit time has been passed it stays passed in
        // later cycles: 1.2 satisfies an exit time of 0.5.
        if (t.hasExitTime && ls.normalizedTime < t.exitTime)
          continue;
        if (!ConditionsHold(t))
          continue;
        chosen = &t;
        break;
      }
    if (!chosen)
      continue;
    // An unknown target leaves the layer as it is, with its triggers still set, and no other
    // transition is tried in this step.
    const int target = StateIndex(l, chosen->to);
    if (target < 0)
      continue;
    // Triggers are cleared before Enter runs its callback, so one set again by that handler
    // survives. Later layers in this step no longer see the cleared ones.
    Consume(*chosen);
    Enter(l, target, 0.0f, true);
  }
}

} // namespace engine
