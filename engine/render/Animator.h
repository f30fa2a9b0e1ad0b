#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// The data of an animation state machine: parameters, and per layer named states with
// transitions between them. States carry no poses here; a state has a length, loops or not, and
// may raise named events at points of its cycle (the hooks that designers attach to animations).
struct AnimatorController
{
  struct Parameter
  {
    enum class Type
    {
      Float,
      Int,
      Bool,
      Trigger,
    };
    std::string name;
    Type type = Type::Trigger;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
  };
  struct AnimationEvent
  {
    float normalizedTime = 1.0f; // 0 start of the state's cycle, 1 its end
    std::string name;
  };
  struct State
  {
    std::string name;
    float length = 1.0f; // seconds of one cycle at speed 1
    bool loop = true;
    float speed = 1.0f;
    std::vector<AnimationEvent> events;
  };
  struct Condition
  {
    enum class Mode
    {
      If,       // bool or trigger set
      IfNot,    // bool clear
      Greater,  // float or int above threshold
      Less,     // float or int below threshold
      Equals,   // int equal to threshold
      NotEqual, // int not equal to threshold
    };
    Mode mode = Mode::If;
    std::string parameter;
    float threshold = 0.0f;
  };
  struct Transition
  {
    std::string from; // empty: from any state
    std::string to;
    std::vector<Condition> conditions;
    // With an exit time the transition waits until the state's normalised time reaches it.
    bool hasExitTime = false;
    float exitTime = 1.0f;
    // Cross-fade length in seconds, for drawing; the state machine switches at once.
    float duration = 0.0f;
  };
  struct Layer
  {
    std::string name = "Base Layer";
    std::string defaultState; // empty: the first state
    std::vector<State> states;
    std::vector<Transition> transitions;
  };

  std::string name;
  std::vector<Parameter> parameters;
  std::vector<Layer> layers{Layer{}};

  // Building helpers; they return *this for chaining.
  AnimatorController& AddTrigger(std::string parameterName);
  AnimatorController& AddBool(std::string parameterName, bool value = false);
  AnimatorController& AddFloat(std::string parameterName, float value = 0.0f);
  AnimatorController& AddInt(std::string parameterName, int value = 0);
  AnimatorController& AddState(std::string stateName, float length = 1.0f, bool loop = true,
                               int layer = 0);
  // A transition into `to` when `trigger` fires, from `from` (empty: from any state).
  AnimatorController& AddTriggerTransition(std::string from, std::string to, std::string trigger,
                                           int layer = 0);
  // A transition from `from` to `to` once `from` has run to its end.
  AnimatorController& AddExitTransition(std::string from, std::string to, int layer = 0);
};

// Runs an AnimatorController on an object: parameters, the current state of each layer, its
// normalised time, transitions and events. Stepped once per frame with the scaled frame time
// times `speed`.
//
// Names are addressed by their hash (StringToHash), as callers compute them once. Every trigger
// fired and every state entered through Play or a transition is recorded, for tests and tools.
class Animator : public Component
{
public:
  struct StateInfo
  {
    int nameHash = 0;
    std::string name; // empty when the layer has no state
    float normalizedTime = 0.0f;
    float length = 0.0f;
    bool loop = false;
    bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
  };

  // Stable 32-bit hash of a name (FNV-1a), the identifier of states and parameters.
  static int StringToHash(std::string_view name);

  float speed = 1.0f;

  const AnimatorController* controller() const { return _controller.get(); }
  // Sets the controller, resets parameters to their defaults and every layer to its default
  // state.
  void SetController(std::shared_ptr<const AnimatorController> controller);

  // Triggers stay set until a transition uses them or ResetTrigger clears them.
  void SetTrigger(int hash);
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void ResetTrigger(int hash);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  void SetBool(int hash, bool value);
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  bool GetBool(int hash) const;
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  void SetFloat(int hash, float value);
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  float GetFloat(int hash) const;
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  void SetInteger(int hash, int value);
  void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
  int GetInteger(int hash) const;
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }

  // Enters the state at once, at `normalizedTime` of its cycle. Layer -1 picks the first layer
  // that has the state. An unknown state is refused with a warning naming the object.
  void Play(int stateHash, int layer = -1, float normalizedTime = 0.0f);
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.0f)
  {
    Play(StringToHash(stateName), layer, normalizedTime);
  }
  StateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  bool HasState(int layer, int stateHash) const;
  int layerCount() const { return static_cast<int>(_layers.size()); }

  const std::vector<int>& firedTriggers() const { return _firedTriggers; }
  int TriggerCount(std::string_view name) const;
  bool WasTriggerFired(std::string_view name) const { return TriggerCount(name) > 0; }
  const std::vector<int>& playedStates() const { return _playedStates; }
  bool WasStatePlayed(std::string_view name) const;
  void ClearRecords();

  // A state's event was reached (its name).
  engine::Event<const std::string&> OnAnimationEvent;
  // A layer entered a state (layer, state name).
  engine::Event<int, const std::string&> OnStateEntered;

  // Advances by `dt` seconds (before `speed`); the frame does this itself.
  void Step(float dt);

protected:
  void Update() override;

private:
  struct Value
  {
    int hash;
    AnimatorController::Parameter::Type type;
    float f = 0.0f;
    int i = 0;
    bool b = false;
  };
  struct LayerState
  {
    int state = -1;
    float normalizedTime = 0.0f;
  };
  Value* Find(int hash);
  const Value* Find(int hash) const;
  Value& FindOrAdd(int hash, AnimatorController::Parameter::Type type);
  const AnimatorController::State* StateAt(int layer) const;
  int StateIndex(int layer, std::string_view name) const;
  int StateIndex(int layer, int hash) const;
  void Enter(int layer, int state, float normalizedTime, bool record);
  bool ConditionsHold(const AnimatorController::Transition& t) const;
  void Consume(const AnimatorController::Transition& t);

  std::shared_ptr<const AnimatorController> _controller;
  std::vector<Value> _values;
  std::vector<LayerState> _layers;
  std::vector<int> _firedTriggers;
  std::vector<int> _playedStates;
  std::vector<int> _warnedHashes;
};

} // namespace engine
