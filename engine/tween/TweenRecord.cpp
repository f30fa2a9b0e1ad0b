/*
 * Moves tween records along their time line and turns each position into written values and
 * callbacks. Record::Goto does the stepping: it takes a time, has Split turn it into a loop and a
 * fraction, calls PlayLoop for each loop crossed, then runs the callbacks. A Leaf eases the
 * fraction and writes a value, while a SequenceRecord maps it to a time on its own timeline and
 * calls Goto on its items. Callbacks can kill, complete or restart the tween they run in, so
 * Halted is asked after each one and the step is abandoned when it says so.
 */
#include "engine/tween/TweenRecord.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

namespace engine::tween_internal
{
namespace
{
// Float steps add up to a hair under round durations (18 steps of 1/60 s against 0.3 s); this
// much short of the end counts as the end.
constexpr double kEndTolerance = 1e-6;

// The factor is not clamped, since overshooting eases and incremental loops go past 1: from 2 to 5
// at 1.5 gives 6.5.
float Interpolate(float a, float b, float k)
{
  return a + (b - a) * k;
}
int Interpolate(int a, int b, float k)
{
  // Taking the difference in double keeps two far-apart ints from overflowing. Halves round away
  // from zero: 0 to 5 at 0.5 gives 3.
  return static_cast<int>(std::lround(a + (static_cast<double>(b) - a) * k));
}
Vec2 Interpolate(const Vec2& a, const Vec2& b, float k)
{
  return a + (b - a) * k;
}
Vec3 Interpolate(const Vec3& a, const Vec3& b, float k)
{
  return a + (b - a) * k;
}
Vec4 Interpolate(const Vec4& a, const Vec4& b, float k)
{
  return a + (b - a) * k;
}
Color Interpolate(const Color& a, const Color& b, float k)
{
  return {Interpolate(a.r, b.r, k), Interpolate(a.g, b.g, k), Interpolate(a.b, b.b, k),
          Interpolate(a.a, b.a, k)};
}
// Along the shorter arc; factors outside 0..1 (overshooting eases) carry on along the same arc.
Quat Interpolate(const Quat& a, const Quat& b, float k)
{
  return glm::normalize(glm::slerp(a, b, k));
}
} // namespace

// ---- Binding ----

void Binding::Bind(Object& target)
{
  key = &target;
  life = Ref<Trackable>(&target);
  object = Ref<Object>(target);
  component.Reset();
}

void Binding::Bind(Transform& target)
{
  // The transform is the key, but its lifetime is followed through the object it sits on.
  key = &target;
  life = Ref<Trackable>(&target.object());
  object = Ref<Object>(target.object());
  component.Reset();
}

void Binding::Bind(Component& target)
{
  key = &target;
  life = Ref<Trackable>(&target);
  component = Ref<Component>(target);
  object = Ref<Object>(target.object());
}

void Binding::Bind(const Trackable& target)
{
  // Objects and components handed over as plain trackables still die with their object.
  auto& mutableTarget = const_cast<Trackable&>(target);
  if (auto* o = dynamic_cast<Object*>(&mutableTarget))
    return Bind(*o);
  if (auto* c = dynamic_cast<Component*>(&mutableTarget))
    return Bind(*c);
  key = &target;
  life = Ref<Trackable>(&mutableTarget);
  object.Reset();
  component.Reset();
}

// An unset binding is never gone. A component binding holds its object too, so destroying either
// one counts.
bool Binding::IsGone() const
{
  if (!IsSet())
    return false;
  if (life.IsEmpty())
    return true;
  if (Object* o = object.Get(); o && o->IsDestroyed())
    return true;
  if (Component* c = component.Get(); c && c->IsDestroyed())
    return true;
  return false;
}

bool Binding::Involves(const Object& o) const
{
  return IsSet() && object.Get() == &o;
}

// ---- Record ----

Record::Record(Tweens& tweens, double length)
    : duration(length > 0.0 ? length : 0.0), system(&tweens)
{
}

Record::~Record() = default;

// Kill, completion and restart flags are read at the outermost record; one outside any sequence is
// its own root.
Record& Record::Root()
{
  Record* r = this;
  while (r->parent)
    r = r->parent;
  return *r;
}

double Record::FullDuration() const
{
  // Tested before the loop count, so a zero-length tween ends right after its delay even when set
  // to loop without end.
  if (duration <= 0.0)
    return delay;
  if (loops < 0)
    return std::numeric_limits<double>::infinity();
  return delay + duration * std::max(loops, 1);
}

bool Record::AtEnd() const
{
  return started && position >= FullDuration();
}

// With delay 0.5, duration 2 and 3 loops, 3.0 gives loop 1 at 0.25. An inner boundary belongs to
// the next loop: 2.5 gives loop 1 at 0.
LoopPoint Record::Split(double at) const
{
  if (duration <= 0.0)
    return {0, 1.0f};
  const double active = std::max(0.0, at - delay);
  // The very end stays in the last loop at fraction 1; the division below would give a loop that
  // does not exist.
  if (loops > 0 && active >= duration * loops)
    return {loops - 1, 1.0f};
  const double q = active / duration;
  const double whole = std::floor(q);
  // The cap keeps the cast within int64_t when an endless tween has a tiny duration.
  const auto loop = static_cast<int64_t>(std::min(whole, 9.0e15));
  return {loop, std::clamp(static_cast<float>(q - whole), 0.0f, 1.0f)};
}

// A custom curve wins over the named ease. Only the input is clamped, so the result may overshoot.
float Record::EasedFraction(float t) const
{
  t = std::clamp(t, 0.0f, 1.0f);
  return curve ? curve(t) : EaseValue(ease, t);
}

bool Record::Halted()
{
  const Record& r = Root();
  return r.killed || r.pendingComplete || r.pendingRestart;
}

void Record::Fire(TweenCallback& slot)
{
  if (!slot)
    return;
  // Taken out while it runs, so a callback that replaces itself through its handle does not
  // destroy the function being run; put back unless it was replaced. A callback is never run
  // again from inside itself.
  TweenCallback call = std::move(slot);
  slot = nullptr;
  // Set up ahead of the try, so the slot is refilled whether the call returns or throws.
  struct PutBack
  {
    TweenCallback& slot;
    TweenCallback& call;
    ~PutBack()
    {
      if (!slot)
        slot = std::move(call);
    }
  } putBack{slot, call};
  try
  {
    call();
  }
  catch (const std::exception& e)
  {
    Log::Error(std::string("tween callback threw, the tween is dropped: ") + e.what());
    system->KillSilently(Root());
  }
  catch (...)
  {
    Log::Error("tween callback threw, the tween is dropped");
    system->KillSilently(Root());
  }
}

// Going from 0.5 to 2.5 with duration 1 and 3 loops plays loop 0 to its end, loop 1 whole and loop
// 2 to 0.5, then runs onUpdate once and onStepComplete twice.
void Record::Goto(double at, bool callbacks)
{
  const double full = FullDuration();
  // Written as a negation so that NaN also becomes 0.
  if (!(at > 0.0))
    at = 0.0;
  if (at >= full - kEndTolerance)
    at = full;
  // A sequence keeps sending finished items their end position; this stops them from running
  // onUpdate again. An unstarted tween must pass, as position 0 may be its start.
  if (started && at == position)
    return;
  const double previous = position;
  position = at;
  // Leaving the end re-arms onComplete for the next time it is reached.
  if (!AtEnd())
    endFired = false;

  bool entering = false;
  if (!started)
  {
    if (at < delay)
      return;
    started = true;
    entering = true;
    Begin();
    if (Halted())
      return;
    if (callbacks)
    {
      Fire(onStart);
      if (Halted())
        return;
    }
  }
  else if (at < delay && previous <= delay)
  {
    return; // waiting out the delay again after a restart: values are at their start already
  }

  // A tween that starts in this step plays from loop 0, however far the step jumps.
  const LoopPoint from = entering ? LoopPoint{0, 0.0f} : Split(previous);
  const LoopPoint to = Split(at);
  const bool end = AtEnd();
  int64_t finishedLoops = 0;
  if (entering || at >= previous)
  {
    for (int64_t loop = from.loop; loop <= to.loop; ++loop)
    {
      const bool fresh = entering || loop != from.loop;
      if (fresh && loop > 0)
        EnterLoop(loop);
      const float a = fresh ? -1.0f : from.local;
      const float b = loop == to.loop ? to.local : 1.0f;
      PlayLoop(loop, a, b, callbacks);
      if (Halted())
        return;
      // The fraction can round up to 1.0f just short of a boundary. Without the second test that
      // loop would be counted now and again on the next step.
      if (b >= 1.0f && (loop < to.loop || end))
        ++finishedLoops;
    }
  }
  else
  {
    // Going back leaves finishedLoops at 0, so onStepComplete does not run.
    for (int64_t loop = from.loop; loop >= to.loop; --loop)
    {
      const float a = loop == from.loop ? from.local : 1.0f;
      const float b = loop == to.loop ? to.local : 0.0f;
      PlayLoop(loop, a, b, callbacks);
      if (Halted())
        return;
    }
  }

  if (!callbacks)
    return;
  Fire(onUpdate);
  if (Halted())
    return;
  for (int64_t i = 0; i < finishedLoops; ++i)
  {
    Fire(onStepComplete);
    if (Halted())
      return;
  }
  if (end)
    FireEnd();
}

void Record::FireEnd()
{
  if (endFired)
    return;
  endFired = true;
  ReachedEnd();
  // Only a kill suppresses onComplete; a pending completion or restart does not.
  if (Root().killed)
    return;
  Fire(onComplete);
}

// Leaves `started` as it is, so the start values already read are kept and written back.
void Record::Rewind()
{
  position = 0.0;
  endFired = false;
  if (started)
    PlayLoop(0, -1.0f, 0.0f, false);
}

bool Record::AnyBindingGone() const
{
  return target.IsGone() || owner.IsGone();
}

bool Record::Involves(const Object& o) const
{
  return target.Involves(o) || owner.Involves(o);
}

void Record::FireKill()
{
  Fire(onKill);
}

// ---- Leaf ----

bool Leaf::Gone()
{
  // Asked before each read and write of the value, because a callback earlier in the same step may
  // have destroyed the target. One gone binding drops the whole sequence around the leaf.
  if (!AnyBindingGone())
    return false;
  system->KillSilently(Root());
  return true;
}

void Leaf::Begin()
{
  if (!Gone())
    Capture();
}

void Leaf::PlayLoop(int64_t loop, float, float to, bool)
{
  if (Gone())
    return;
  // Odd loops run backwards. Mirroring before easing makes the way back retrace the way out: loop
  // 1 at 0.25 uses the eased value of 0.75.
  const bool backwards = loopType == LoopType::Yoyo && loop % 2 == 1;
  Apply(loop, EasedFraction(backwards ? 1.0f - to : to));
}

template <TweenValue T> void ValueTweener<T>::Capture()
{
  if (!_hasFrom && _get)
    _from = _get();
}

template <TweenValue T> void ValueTweener<T>::Apply(int64_t loop, float eased)
{
  if (!_set)
    return;
  // From 0 to 10, loop 2 at eased 0.5 gives a factor of 2.5 and writes 25.
  const float k = loopType == LoopType::Incremental ? static_cast<float>(loop) + eased : eased;
  _set(Interpolate(_from, _to, k));
}

// The member templates are defined here, so a type added to TweenValue needs its own line or it
// will not link.
template class ValueTweener<float>;
template class ValueTweener<int>;
template class ValueTweener<Vec2>;
template class ValueTweener<Vec3>;
template class ValueTweener<Vec4>;
template class ValueTweener<Color>;
template class ValueTweener<Quat>;

// ---- SequenceRecord ----

SequenceRecord::SequenceRecord(Tweens& tweens) : Record(tweens, 0.0)
{
  ease = Ease::Linear;
}

SequenceRecord::~SequenceRecord() = default;

void SequenceRecord::Place(double start, std::unique_ptr<Record> record, TweenCallback callback)
{
  start = std::max(0.0, start);
  // Read before the record is moved into its item. The timeline's length is fixed from it here, so
  // later changes to the tween's timing would not be seen.
  const double length = record ? record->FullDuration() : 0.0;
  if (record)
    record->parent = this;
  // upper_bound puts an item behind others with the same start, so they play in the order they
  // were added.
  auto at = std::upper_bound(_items.begin(), _items.end(), start,
                             [](double s, const Item& item) { return s < item.start; });
  _items.insert(at, Item{start, std::move(record), std::move(callback)});
  duration = std::max(duration, start + length);
  lastStart = start;
}

void SequenceRecord::Shift(double seconds)
{
  for (auto& item : _items)
    item.start += seconds;
  duration += seconds;
}

bool SequenceRecord::AnyBindingGone() const
{
  if (Record::AnyBindingGone())
    return true;
  for (const auto& item : _items)
    if (item.record && item.record->AnyBindingGone())
      return true;
  return false;
}

bool SequenceRecord::Involves(const Object& o) const
{
  if (Record::Involves(o))
    return true;
  for (const auto& item : _items)
    if (item.record && item.record->Involves(o))
      return true;
  return false;
}

void SequenceRecord::FireKill()
{
  for (auto& item : _items)
    if (item.record)
      item.record->FireKill();
  Record::FireKill();
}

void SequenceRecord::Rewind()
{
  position = 0.0;
  endFired = false;
  // -1 lies before an item at time 0, so a callback placed there counts as crossed again on the
  // next run.
  MoveInner(-1.0, false);
}

void SequenceRecord::EnterLoop(int64_t)
{
  // Restart (and Incremental, which a timeline cannot add up): back before the first item, so
  // the items play again from their start values. A yoyo turns round where it is.
  if (loopType != LoopType::Yoyo)
    MoveInner(-1.0, false);
}

void SequenceRecord::PlayLoop(int64_t loop, float, float to, bool callbacks)
{
  const bool backwards = loopType == LoopType::Yoyo && loop % 2 == 1;
  // A timeline has nothing beyond its ends, so overshoot is cut off. With duration 4 and a linear
  // ease, yoyo loop 1 at 0.25 lands at 3.
  const float eased = std::clamp(EasedFraction(backwards ? 1.0f - to : to), 0.0f, 1.0f);
  MoveInner(duration * eased, callbacks);
}

// Forward steps run callbacks after `from` up to and including `to`; backward steps include `to`
// but not `from`. A callback exactly at a turning point therefore runs once, not twice.
void SequenceRecord::MoveInner(double to, bool callbacks)
{
  const double from = _inner;
  if (to >= from)
  {
    // Forward, in timeline order: a tween that comes after another on the same value starts
    // from where the earlier one ended.
    for (auto& item : _items)
    {
      if (item.start > to)
        break;
      if (!item.record)
      {
        if (callbacks && from < item.start)
        {
          // Moved up before the call, so if the callback halts the step, a later move forward does
          // not run it again.
          _inner = item.start;
          Fire(item.callback);
          if (Halted())
            return;
        }
        continue;
      }
      Record& r = *item.record;
      r.Goto(std::clamp(to - item.start, 0.0, r.FullDuration()), callbacks);
      if (Halted())
      {
        _inner = item.start;
        return;
      }
    }
  }
  else
  {
    // Reverse order undoes the later of two tweens on the same value first, leaving the earlier
    // one's value in place.
    for (auto it = _items.rbegin(); it != _items.rend(); ++it)
    {
      if (it->start > from)
        continue;
      if (!it->record)
      {
        if (callbacks && to <= it->start && it->start < from)
        {
          Fire(it->callback);
          if (Halted())
          {
            _inner = it->start;
            return;
          }
        }
        continue;
      }
      Record& r = *it->record;
      // An item that never started has read no start values, so there is nothing to take back.
      if (!r.started)
        continue;
      r.Goto(std::clamp(to - it->start, 0.0, r.FullDuration()), callbacks);
      if (Halted())
      {
        _inner = it->start;
        return;
      }
    }
  }
  _inner = to;
}

} // namespace engine::tween_internal
