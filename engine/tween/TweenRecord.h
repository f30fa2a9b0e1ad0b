#pragma once

// The tween library's own records. Game code uses the handles of Tween.h; only the library and
// its tests include this file.

#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine
{

class Tweens;

namespace tween_internal
{

// What a tween is tied to: an object, a transform (its object), a component (and its object) or
// any other tracked thing. `key` is the identity KillAll matches.
struct Binding
{
  const void* key = nullptr;
  Ref<Trackable> life;
  Ref<Object> object;
  Ref<Component> component;

  void Bind(Object& target);
  void Bind(Transform& target);
  void Bind(Component& target);
  void Bind(const Trackable& target);
  bool IsSet() const { return key != nullptr; }
  // Deleted, or its destruction has been asked for.
  bool IsGone() const;
  bool Involves(const Object& object) const;
};

struct LoopPoint
{
  int64_t loop = 0;
  float local = 0.0f; // fraction of that loop, 0..1
};

// One tween or sequence. Top-level records belong to the Tweens system, records inside a
// sequence to that sequence. All times are seconds; positions count from the start of the delay.
class Record : public Trackable
{
public:
  explicit Record(Tweens& system, double duration);
  ~Record() override;
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;

  // Settings.
  double duration;
  double delay = 0.0;
  int loops = 1; // -1: endless
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  EaseCurve curve;
  bool unscaled = false;
  TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill;
  Binding target, owner;

  // State.
  Tweens* system;
  Record* parent = nullptr; // the sequence holding this record; null at the top level
  double position = 0.0;
  bool started = false;
  bool playing = true;
  bool killed = false;
  bool endFired = false; // the end callbacks ran for the current arrival at the end
  bool updating = false; // inside its own advance: completion and restart wait for it
  bool pendingComplete = false;
  bool pendingRestart = false;

  Record& Root();
  bool IsEndless() const { return loops < 0 && duration > 0.0; }
  // Delay plus every loop; infinite for endless tweens.
  double FullDuration() const;
  bool AtEnd() const;
  LoopPoint Split(double position) const;
  float EasedFraction(float t) const;
  // The advance (or a nested record's move) must stop: killed, or a completion or restart waits.
  bool Halted();

  // Moves the playhead to `position` (clamped to the timeline), applying values and, with
  // `callbacks`, running callbacks for what it passes. Backward moves only happen inside sequences
  // and on restart.
  void Goto(double position, bool callbacks);
  // End callbacks (the delayed call, OnComplete), once per arrival at the end.
  void FireEnd();
  // Silent rewind to the start: values at their start, sequences before their first item.
  virtual void Rewind();

  virtual bool IsSequence() const { return false; }
  // True when this record or one inside it is tied to something being destroyed.
  virtual bool AnyBindingGone() const;
  virtual bool Involves(const Object& object) const;
  // OnKill of the records inside first, then this one's.
  virtual void FireKill();

  void Fire(TweenCallback& slot);

protected:
  // When the delay is over, once: read start values.
  virtual void Begin() {}
  // Plays loop `loop` from fraction `from` (negative: the loop is being entered) to `to`.
  virtual void PlayLoop(int64_t loop, float from, float to, bool callbacks) = 0;
  // A new loop begins (after the first), before PlayLoop.
  virtual void EnterLoop(int64_t) {}
  virtual void ReachedEnd() {}
};

// A tween that writes one value: Begin reads its start, Apply writes the value for an eased
// fraction. Checks its bindings before every read and write.
class Leaf : public Record
{
public:
  using Record::Record;

protected:
  void Begin() final;
  void PlayLoop(int64_t loop, float from, float to, bool callbacks) final;
  virtual void Capture() {}
  virtual void Apply(int64_t loop, float eased) = 0;
  bool Gone();
};

template <TweenValue T> class ValueTweener final : public Leaf
{
public:
  ValueTweener(Tweens& system, double duration, std::function<T()> get,
               std::function<void(const T&)> set, T from, bool hasFrom, T to)
      : Leaf(system, duration), _get(std::move(get)), _set(std::move(set)), _from(from), _to(to),
        _hasFrom(hasFrom)
  {
  }

protected:
  void Capture() override;
  void Apply(int64_t loop, float eased) override;

private:
  std::function<T()> _get;
  std::function<void(const T&)> _set;
  T _from;
  T _to;
  bool _hasFrom;
};

// Punch around a base value read at the start; `apply` writes base combined with the offset.
template <class Base> class PunchTweener final : public Leaf
{
public:
  PunchTweener(Tweens& system, double duration, std::function<Base()> get,
               std::function<void(const Base&, const Vec3&)> apply, Vec3 punch, int vibrato,
               float elasticity)
      : Leaf(system, duration), _get(std::move(get)), _apply(std::move(apply)), _punch(punch),
        _vibrato(vibrato), _elasticity(elasticity)
  {
  }

protected:
  void Capture() override { _base = _get(); }
  void Apply(int64_t, float eased) override
  {
    _apply(_base, Tween::PunchOffset(_punch, eased, _vibrato, _elasticity));
  }

private:
  std::function<Base()> _get;
  std::function<void(const Base&, const Vec3&)> _apply;
  Base _base{};
  Vec3 _punch;
  int _vibrato;
  float _elasticity;
};

class DelayedCallRecord final : public Leaf
{
public:
  DelayedCallRecord(Tweens& system, TweenCallback call) : Leaf(system, 0.0), _call(std::move(call))
  {
  }

protected:
  void Apply(int64_t, float) override {}
  void ReachedEnd() override { Fire(_call); }

private:
  TweenCallback _call;
};

class SequenceRecord final : public Record
{
public:
  explicit SequenceRecord(Tweens& system);
  ~SequenceRecord() override;

  struct Item
  {
    double start = 0.0;
    std::unique_ptr<Record> record; // or, when null, a callback
    TweenCallback callback;
  };

  // Places a record or callback at `start`; keeps the items sorted by start, ties in the order
  // added. Grows the duration to cover the item.
  void Place(double start, std::unique_ptr<Record> record, TweenCallback callback);
  void Shift(double seconds);
  double lastStart = 0.0;

  bool IsSequence() const override { return true; }
  bool AnyBindingGone() const override;
  bool Involves(const Object& object) const override;
  void FireKill() override;
  void Rewind() override;
  const std::vector<Item>& items() const { return _items; }

protected:
  void PlayLoop(int64_t loop, float from, float to, bool callbacks) override;
  void EnterLoop(int64_t loop) override;

private:
  // Moves the inner playhead (seconds into one loop; negative: before the first item).
  void MoveInner(double to, bool callbacks);
  std::vector<Item> _items;
  double _inner = -1.0;
};

} // namespace tween_internal
} // namespace engine
