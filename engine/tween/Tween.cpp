/*
 * Implements the handles through which callers create, configure and control tweens and sequences.
 * A factory asks the scene's Tweens system to create a record and wraps it in a handle; the handle
 * refers to the record but does not own it, so each call first checks that the record is still
 * live and otherwise does nothing or returns a neutral value. Delay and loops are to be set before
 * a tween runs or joins a sequence. Building a sequence moves a tween's record out of the system
 * into the sequence, after which it is controlled through that sequence.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenRecord.h"
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine
{

using tween_internal::DelayedCallRecord;
using tween_internal::PunchTweener;
using tween_internal::Record;
using tween_internal::SequenceRecord;
using tween_internal::ValueTweener;

namespace
{
// Looks at the root's killed flag, not the record's own, so a tween nested in a sequence counts as
// dead as soon as the outermost sequence is killed. Returns null for an empty or expired reference
// too.
Record* Live(const Ref<Record>& ref)
{
  Record* r = ref.Get();
  return r && !r->Root().killed ? r : nullptr;
}

// Timing of a tween is fixed once it runs or sits in a sequence (the sequence laid it out).
bool TimingLocked(const Record& r, const char* operation)
{
  // The position includes the delay, so a tween still waiting out its delay has already moved off
  // 0 and is locked, even if it has not started.
  if (!r.started && !r.parent && r.position == 0.0)
    return false;
  Log::Warning(std::string("Tween.") + operation +
               " ignored: set it before the tween starts and before it goes into a sequence");
  return true;
}

// Returns true, after a warning, when the record has a parent. Children follow the timeline of
// their sequence, so pausing or killing one alone would put it out of step with the rest.
bool RefuseNested(const Record& r, const char* operation)
{
  if (!r.parent)
    return false;
  Log::Warning(std::string("Tween.") + operation +
               " ignored: a tween inside a sequence is controlled through its sequence");
  return true;
}

// Goes from the transform through its object to the scene, so the tween lands in the system of the
// scene that the object is in.
Tweens& SystemOf(Transform& transform)
{
  return transform.object().scene().System<Tweens>();
}

// A value tween over one property of a transform, reaching it through its object so the tween
// never holds the transform itself.
template <class T, class Get, class Set>
Tween TransformTween(Transform& transform, Get get, Set set, const T& to, float duration)
{
  // Both lambdas copy this reference and test it at each call. Once the object is gone, the getter
  // yields a default value and the setter does nothing, instead of reaching through a dangling
  // transform.
  Ref<Object> object(transform.object());
  auto& record = SystemOf(transform).Create<ValueTweener<T>>(
      static_cast<double>(duration),
      std::function<T()>([object, get] { return object ? get(object->transform()) : T{}; }),
      std::function<void(const T&)>(
          [object, set](const T& value)
          {
            if (object)
              set(object->transform(), value);
          }),
      T{}, false, to);
  // Binds the same field as SetTarget, so a transform tween has a target without the caller
  // setting one. A later SetTarget call binds another.
  record.target.Bind(transform);
  return Tween(&record);
}

// Like TransformTween, but there is no end value: the setter receives a base value and an offset
// and decides how to combine them. Base may differ from the offset's type, as for rotations, where
// a quaternion base takes an offset in degrees.
template <class Base, class Get, class Apply>
Tween PunchTween(Transform& transform, Get get, Apply apply, const Vec3& punch, float duration,
                 int vibrato, float elasticity)
{
  Ref<Object> object(transform.object());
  auto& record = SystemOf(transform).Create<PunchTweener<Base>>(
      static_cast<double>(duration),
      std::function<Base()>([object, get] { return object ? get(object->transform()) : Base{}; }),
      std::function<void(const Base&, const Vec3&)>(
          [object, apply](const Base& base, const Vec3& offset)
          {
            if (object)
              apply(object->transform(), base, offset);
          }),
      punch, vibrato, elasticity);
  record.target.Bind(transform);
  return Tween(&record);
}
} // namespace

// ---- TweenHandle ----

template <class Self> TweenHandle<Self>::TweenHandle(Record* record) : _record(record) {}

// Gives the raw record without the killed check that Live makes, so a caller such as Adopt must
// test for null and for a killed root itself.
template <class Self> Record* TweenHandle<Self>::record() const
{
  return _record.Get();
}

// Can be called while the tween runs, as the timing lock does not cover the ease. Like the other
// setters, it returns the handle even when the tween is dead, so a call chain carries on without
// effect.
template <class Self> Self TweenHandle<Self>::SetEase(Ease ease)
{
  if (Record* r = Live(_record))
  {
    r->ease = ease;
    // Drops a custom curve set earlier, so the last SetEase call decides.
    r->curve = nullptr;
  }
  return self();
}

// Leaves the ease field as it was. Passing an empty function therefore removes the custom curve
// and leaves the earlier named ease in place.
template <class Self> Self TweenHandle<Self>::SetEase(EaseCurve curve)
{
  if (Record* r = Live(_record))
    r->curve = std::move(curve);
  return self();
}

template <class Self> Self TweenHandle<Self>::SetDelay(float seconds)
{
  // A negative or NaN delay fails the comparison and becomes 0.
  if (Record* r = Live(_record); r && !TimingLocked(*r, "SetDelay"))
    r->delay = seconds > 0.0f ? seconds : 0.0;
  return self();
}

template <class Self> Self TweenHandle<Self>::SetLoops(int loops, LoopType type)
{
  if (Record* r = Live(_record); r && !TimingLocked(*r, "SetLoops"))
  {
    // Any negative count is stored as -1, meaning without end, and 0 is raised to 1. So -5 becomes
    // -1, 0 becomes 1 and 3 stays 3.
    r->loops = loops < 0 ? -1 : std::max(loops, 1);
    r->loopType = type;
  }
  return self();
}

// Sets the flag on this record itself, not on the root, and has no timing lock.
template <class Self> Self TweenHandle<Self>::SetUnscaled(bool unscaled)
{
  if (Record* r = Live(_record))
    r->unscaled = unscaled;
  return self();
}

// The target overloads accept the same four kinds of object as the KillAll overloads: object,
// transform, component and trackable.
template <class Self> Self TweenHandle<Self>::SetTarget(Object& target)
{
  if (Record* r = Live(_record))
    r->target.Bind(target);
  return self();
}

template <class Self> Self TweenHandle<Self>::SetTarget(Transform& target)
{
  if (Record* r = Live(_record))
    r->target.Bind(target);
  return self();
}

template <class Self> Self TweenHandle<Self>::SetTarget(Component& target)
{
  if (Record* r = Live(_record))
    r->target.Bind(target);
  return self();
}

template <class Self> Self TweenHandle<Self>::SetTarget(const Trackable& target)
{
  if (Record* r = Live(_record))
    r->target.Bind(target);
  return self();
}

// The owner is kept apart from the target, so a tween may animate one object while being tied to
// another.
template <class Self> Self TweenHandle<Self>::SetOwner(Component& owner)
{
  if (Record* r = Live(_record))
    r->owner.Bind(owner);
  return self();
}

template <class Self> Self TweenHandle<Self>::SetOwner(Object& owner)
{
  if (Record* r = Live(_record))
    r->owner.Bind(owner);
  return self();
}

// Each event has a single slot: a second call replaces the first callback instead of adding to it,
// and an empty function clears it. The same holds for the four setters below.
template <class Self> Self TweenHandle<Self>::OnStart(TweenCallback callback)
{
  if (Record* r = Live(_record))
    r->onStart = std::move(callback);
  return self();
}

template <class Self> Self TweenHandle<Self>::OnUpdate(TweenCallback callback)
{
  if (Record* r = Live(_record))
    r->onUpdate = std::move(callback);
  return self();
}

template <class Self> Self TweenHandle<Self>::OnStepComplete(TweenCallback callback)
{
  if (Record* r = Live(_record))
    r->onStepComplete = std::move(callback);
  return self();
}

template <class Self> Self TweenHandle<Self>::OnComplete(TweenCallback callback)
{
  if (Record* r = Live(_record))
    r->onComplete = std::move(callback);
  return self();
}

template <class Self> Self TweenHandle<Self>::OnKill(TweenCallback callback)
{
  if (Record* r = Live(_record))
    r->onKill = std::move(callback);
  return self();
}

// Refused for a tween inside a sequence. The complete flag goes to the system unchanged, which
// does the actual removal.
template <class Self> void TweenHandle<Self>::Kill(bool complete)
{
  if (Record* r = Live(_record); r && !RefuseNested(*r, "Kill"))
    r->system->Kill(*r, complete);
}

// Shares the checks in Kill, so on a nested tween the warning names Kill, not Complete.
template <class Self> void TweenHandle<Self>::Complete()
{
  Kill(true);
}

// Clears the flag and leaves the position alone, so Play resumes from the same point.
template <class Self> void TweenHandle<Self>::Pause()
{
  if (Record* r = Live(_record); r && !RefuseNested(*r, "Pause"))
    r->playing = false;
}

template <class Self> void TweenHandle<Self>::Play()
{
  if (Record* r = Live(_record); r && !RefuseNested(*r, "Play"))
    r->playing = true;
}

// Needs a live record: once a tween has been killed, this does nothing and a new one has to be
// made.
template <class Self> void TweenHandle<Self>::Restart()
{
  if (Record* r = Live(_record); r && !RefuseNested(*r, "Restart"))
    r->system->Restart(*r);
}

// Lets go of the record without killing it. The tween carries on in its system, but this handle no
// longer reaches it.
template <class Self> void TweenHandle<Self>::Reset()
{
  _record.Reset();
}

template <class Self> bool TweenHandle<Self>::IsActive() const
{
  return Live(_record) != nullptr;
}

template <class Self> bool TweenHandle<Self>::IsPlaying() const
{
  Record* r = Live(_record);
  // Asks the root because Pause and Play refuse nested tweens; the flag that counts for a child is
  // that of its outermost sequence.
  return r && r->Root().playing;
}

template <class Self> float TweenHandle<Self>::Elapsed() const
{
  Record* r = Live(_record);
  // Time spent in the delay does not count: with a delay of 2, position 0.5 gives 0 and position 3
  // gives 1.
  return r ? static_cast<float>(std::max(0.0, r->position - r->delay)) : 0.0f;
}

template <class Self> float TweenHandle<Self>::ElapsedPercentage() const
{
  Record* r = Live(_record);
  if (!r || !r->started || r->position < r->delay)
    return 0.0f;
  // The fraction is that of the current loop, not of all loops together. The end is handled apart,
  // so a finished tween reads 1 whatever the split gives at that exact position.
  return r->AtEnd() ? 1.0f : r->Split(r->position).local;
}

// Leaves out the delay, which has its own getter. For a sequence still being built, this is the
// length laid out so far.
template <class Self> float TweenHandle<Self>::Duration() const
{
  Record* r = Live(_record);
  return r ? static_cast<float>(r->duration) : 0.0f;
}

template <class Self> float TweenHandle<Self>::Delay() const
{
  Record* r = Live(_record);
  return r ? static_cast<float>(r->delay) : 0.0f;
}

template <class Self> int TweenHandle<Self>::Loops() const
{
  Record* r = Live(_record);
  // The 0 stands for a dead handle; SetLoops itself stores -1 or a count of at least 1.
  return r ? r->loops : 0;
}

template <class Self> int TweenHandle<Self>::CompletedLoops() const
{
  Record* r = Live(_record);
  if (!r || !r->started)
    return 0;
  // At the end, the full loop count is returned directly. Before that, the index of the current
  // loop equals the number already finished: during the third loop the index is 2.
  if (r->AtEnd())
    return std::max(r->loops, 1);
  return static_cast<int>(r->Split(r->position).loop);
}

// The member bodies live in this source file, so other files can link against just the handle
// types instantiated here. A new handle type needs its own line.
template class TweenHandle<Tween>;
template class TweenHandle<Sequence>;

// ---- Tween factories ----

Tween::Tween(const Sequence& sequence) : TweenHandle(sequence.record()) {}

// The from value matters when hasFrom is true; otherwise the start is to come from the getter. No
// target is bound, unlike the transform tweens.
template <TweenValue T>
Tween Tween::MakeValue(Scene& scene, std::function<T()> get, std::function<void(const T&)> set,
                       T from, bool hasFrom, T to, float duration)
{
  auto& record = scene.System<Tweens>().Create<ValueTweener<T>>(
      static_cast<double>(duration), std::move(get), std::move(set), from, hasFrom, to);
  return Tween(&record);
}

// The value types other files can tween. A further type also needs an instantiation here, or its
// callers fail to link.
template Tween Tween::MakeValue<float>(Scene&, std::function<float()>,
                                       std::function<void(const float&)>, float, bool, float,
                                       float);
template Tween Tween::MakeValue<int>(Scene&, std::function<int()>, std::function<void(const int&)>,
                                     int, bool, int, float);
template Tween Tween::MakeValue<Vec2>(Scene&, std::function<Vec2()>,
                                      std::function<void(const Vec2&)>, Vec2, bool, Vec2, float);
template Tween Tween::MakeValue<Vec3>(Scene&, std::function<Vec3()>,
                                      std::function<void(const Vec3&)>, Vec3, bool, Vec3, float);
template Tween Tween::MakeValue<Vec4>(Scene&, std::function<Vec4()>,
                                      std::function<void(const Vec4&)>, Vec4, bool, Vec4, float);
template Tween Tween::MakeValue<Color>(Scene&, std::function<Color()>,
                                       std::function<void(const Color&)>, Color, bool, Color,
                                       float);
template Tween Tween::MakeValue<Quat>(Scene&, std::function<Quat()>,
                                      std::function<void(const Quat&)>, Quat, bool, Quat, float);

Scene& Tween::SceneOf(Component& component)
{
  return component.scene();
}

// Reads and writes in world space, so the end point does not depend on the parent; LocalMove works
// relative to the parent instead.
Tween Tween::Move(Transform& transform, const Vec3& worldPosition, float duration)
{
  return TransformTween<Vec3>(
      transform, [](Transform& t) { return t.position(); },
      [](Transform& t, const Vec3& v) { t.SetPosition(v); }, worldPosition, duration);
}

Tween Tween::LocalMove(Transform& transform, const Vec3& localPosition, float duration)
{
  return TransformTween<Vec3>(
      transform, [](Transform& t) { return t.localPosition(); },
      [](Transform& t, const Vec3& v) { t.SetLocalPosition(v); }, localPosition, duration);
}

Tween Tween::Rotate(Transform& transform, const Quat& worldRotation, float duration)
{
  return TransformTween<Quat>(
      transform, [](Transform& t) { return t.rotation(); },
      [](Transform& t, const Quat& q) { t.SetRotation(q); }, worldRotation, duration);
}

// The angles become one quaternion up front, and a quaternion cannot hold whole turns: 360 degrees
// about an axis is the same orientation as none, so this will not spin an object once around.
Tween Tween::Rotate(Transform& transform, const Vec3& worldEulerDegrees, float duration)
{
  return Rotate(transform, math::Euler(worldEulerDegrees), duration);
}

Tween Tween::LocalRotate(Transform& transform, const Quat& localRotation, float duration)
{
  return TransformTween<Quat>(
      transform, [](Transform& t) { return t.localRotation(); },
      [](Transform& t, const Quat& q) { t.SetLocalRotation(q); }, localRotation, duration);
}

Tween Tween::LocalRotate(Transform& transform, const Vec3& localEulerDegrees, float duration)
{
  return LocalRotate(transform, math::Euler(localEulerDegrees), duration);
}

Tween Tween::Scale(Transform& transform, const Vec3& localScale, float duration)
{
  return TransformTween<Vec3>(
      transform, [](Transform& t) { return t.localScale(); },
      [](Transform& t, const Vec3& v) { t.SetLocalScale(v); }, localScale, duration);
}

Tween Tween::Scale(Transform& transform, float uniformLocalScale, float duration)
{
  return Scale(transform, Vec3(uniformLocalScale), duration);
}

// Writes base plus offset, so an offset of zero puts the object back at its base position. Local
// space keeps the punch relative to a moving parent.
Tween Tween::PunchPosition(Transform& transform, const Vec3& punch, float duration, int vibrato,
                           float elasticity)
{
  return PunchTween<Vec3>(
      transform, [](Transform& t) { return t.localPosition(); },
      [](Transform& t, const Vec3& base, const Vec3& offset) { t.SetLocalPosition(base + offset); },
      punch, duration, vibrato, elasticity);
}

// The punch is added to the scale, not multiplied: a base of 2 with a punch of 0.5 peaks at 2.5.
Tween Tween::PunchScale(Transform& transform, const Vec3& punch, float duration, int vibrato,
                        float elasticity)
{
  return PunchTween<Vec3>(
      transform, [](Transform& t) { return t.localScale(); },
      [](Transform& t, const Vec3& base, const Vec3& offset) { t.SetLocalScale(base + offset); },
      punch, duration, vibrato, elasticity);
}

// The offset rotation stands on the right of the base, so it turns about the object's own axes.
// Swapping the factors would turn it about the parent's axes.
Tween Tween::PunchRotation(Transform& transform, const Vec3& punchDegrees, float duration,
                           int vibrato, float elasticity)
{
  return PunchTween<Quat>(
      transform, [](Transform& t) { return t.localRotation(); },
      [](Transform& t, const Quat& base, const Vec3& offset)
      { t.SetLocalRotation(base * math::Euler(offset)); },
      punchDegrees, duration, vibrato, elasticity);
}

Vec3 Tween::PunchOffset(const Vec3& punch, float t, int vibrato, float elasticity)
{
  // Exact zero at both ends, and for NaN, so no rounding remainder of the sine is left on the
  // object.
  if (!(t > 0.0f) || t >= 1.0f)
    return Vec3(0.0f);
  // Half-waves: out, back (scaled by the elasticity), out again..., each lower than the last, so
  // the offset is continuous and 0 at both ends.
  const int halfWaves = 1 + 2 * std::max(vibrato, 0);
  // The whole part of x selects the half-wave and the fraction is the phase within it. With
  // vibrato 1, elasticity 0.5 and t = 0.5, there are 3 half-waves, x is 1.5 and wave is 1; the
  // amplitude is 2/3, the direction -0.5 and the sine 1, giving minus a third of the punch.
  const float x = t * static_cast<float>(halfWaves);
  // Just below t = 1 the product can round up to the number of half-waves; the clamp keeps the
  // last wave in use.
  const int wave = std::min(static_cast<int>(x), halfWaves - 1);
  const float amplitude = 1.0f - static_cast<float>(wave) / static_cast<float>(halfWaves);
  // Even waves go out and odd ones back. With elasticity 0 the back swings are flat, so the value
  // rests at its base between the outward ones.
  const float direction = wave % 2 == 0 ? 1.0f : -std::clamp(elasticity, 0.0f, 1.0f);
  return punch * (amplitude * direction * std::sin(math::kPi * (x - static_cast<float>(wave))));
}

// Passes end values on unclamped and binds no target, as do Fill and ColorTo; a caller who wants
// to kill such a tween by target sets one on the returned handle.
Tween Tween::Fade(Scene& scene, std::function<float()> getAlpha,
                  std::function<void(float)> setAlpha, float endAlpha, float duration)
{
  return To(scene, std::move(getAlpha), std::move(setAlpha), endAlpha, duration);
}

Tween Tween::Fill(Scene& scene, std::function<float()> getFill, std::function<void(float)> setFill,
                  float endFill, float duration)
{
  return To(scene, std::move(getFill), std::move(setFill), endFill, duration);
}

Tween Tween::ColorTo(Scene& scene, std::function<Color()> getColor,
                     std::function<void(const Color&)> setColor, const Color& endColor,
                     float duration)
{
  return To(scene, std::move(getColor), std::move(setColor), endColor, duration);
}

// The waiting time is the record's delay, not a duration; a negative or NaN delay becomes 0. With
// realTime the record is marked unscaled.
Tween Tween::DelayedCall(Scene& scene, float delay, TweenCallback call, bool realTime)
{
  auto& record = scene.System<Tweens>().Create<DelayedCallRecord>(std::move(call));
  record.delay = delay > 0.0f ? delay : 0.0;
  record.unscaled = realTime;
  record.ease = Ease::Linear;
  return Tween(&record);
}

// Takes the scene from the owner and also binds the owner to the record, which the overload above
// leaves unset.
Tween Tween::DelayedCall(Component& owner, float delay, TweenCallback call, bool realTime)
{
  return DelayedCall(owner.scene(), delay, std::move(call), realTime).SetOwner(owner);
}

int Tween::KillAll(Object& target, bool complete)
{
  return target.scene().System<Tweens>().KillAll(target, complete);
}

int Tween::KillAll(Transform& target, bool complete)
{
  return SystemOf(target).KillAll(target, complete);
}

int Tween::KillAll(Component& target, bool complete)
{
  return target.scene().System<Tweens>().KillAll(target, complete);
}

// A trackable gives no way here to find its scene, so the caller names it; just that scene's
// system is searched.
int Tween::KillAll(Scene& scene, const Trackable& target, bool complete)
{
  return scene.System<Tweens>().KillAll(target, complete);
}

// ---- Sequence ----

namespace
{
// Returns the record if the sequence may still be built, otherwise null. A dead handle gives null
// without a log line, while a sequence that has moved or has a parent is logged as an error.
SequenceRecord* Editable(const Ref<Record>& ref, const char* operation)
{
  Record* r = Live(ref);
  if (!r || !r->IsSequence())
    return nullptr;
  auto* sequence = static_cast<SequenceRecord*>(r);
  // Refusing a sequence with a parent also rules out longer cycles: if B already holds A, then A
  // can no longer take in B.
  if (sequence->started || sequence->position > 0.0 || sequence->parent)
  {
    Log::Error(std::string("Sequence.") + operation +
               " refused: the sequence has started or sits in another sequence; build it in the "
               "frame it is made in, before appending it anywhere");
    return nullptr;
  }
  return sequence;
}

// Checks the tween and then takes its record from the system, handing ownership to the caller. On
// refusal it returns null and the tween stays in the system as an independent one.
std::unique_ptr<Record> Adopt(SequenceRecord& sequence, const Tween& tween, const char* operation)
{
  Record* r = tween.record();
  const char* problem = nullptr;
  if (!r || r->Root().killed)
    problem = "the tween has finished or was killed";
  else if (r->parent)
    problem = "the tween already sits in a sequence";
  else if (r->started || r->position > 0.0)
    problem = "the tween has already started";
  else if (r == &sequence)
    problem = "a sequence cannot hold itself";
  else if (r->system != sequence.system)
    problem = "the tween belongs to another scene";
  if (problem)
  {
    Log::Error(std::string("Sequence.") + operation + " refused: " + problem);
    return nullptr;
  }
  // An endless child would have no finite length, so nothing could be placed after it. The count
  // is corrected before the caller reads FullDuration.
  if (r->loops < 0)
  {
    Log::Warning(std::string("Sequence.") + operation +
                 ": a tween inside a sequence cannot loop without end; it plays once");
    r->loops = 1;
  }
  // Detached last, when no check can fail any more, so a refused tween is never left without an
  // owner.
  return sequence.system->Detach(*r);
}
} // namespace

Sequence Sequence::Create(Scene& scene)
{
  return Sequence(&scene.System<Tweens>().Create<SequenceRecord>());
}

Sequence Sequence::Create(Component& owner)
{
  return Create(owner.scene()).SetOwner(owner);
}

Sequence Sequence::Append(const Tween& tween)
{
  // The sequence is checked first, so a tween is not taken from the system for a sequence that
  // cannot hold it. The other methods that add a tween use the same order.
  if (SequenceRecord* s = Editable(_record, "Append"))
    if (auto r = Adopt(*s, tween, "Append"))
      s->Place(s->duration, std::move(r), nullptr);
  return *this;
}

Sequence Sequence::Prepend(const Tween& tween)
{
  if (SequenceRecord* s = Editable(_record, "Prepend"))
    if (auto r = Adopt(*s, tween, "Prepend"))
    {
      // The existing entries move first, or the new tween would be shifted along with them. The
      // length also has to be read before the record is moved away in the next call.
      s->Shift(r->FullDuration());
      s->Place(0.0, std::move(r), nullptr);
    }
  return *this;
}

// Starts the tween at lastStart, alongside the latest step. After a 1 second tween and
// AppendInterval(0.5), a joined tween starts at 1, together with the interval.
Sequence Sequence::Join(const Tween& tween)
{
  if (SequenceRecord* s = Editable(_record, "Join"))
    if (auto r = Adopt(*s, tween, "Join"))
      s->Place(s->lastStart, std::move(r), nullptr);
  return *this;
}

// The time counts from the start of the sequence and goes to Place as given, with no clamping
// here.
Sequence Sequence::Insert(float time, const Tween& tween)
{
  if (SequenceRecord* s = Editable(_record, "Insert"))
    if (auto r = Adopt(*s, tween, "Insert"))
      s->Place(time, std::move(r), nullptr);
  return *this;
}

Sequence Sequence::AppendInterval(float seconds)
{
  if (SequenceRecord* s = Editable(_record, "AppendInterval"))
  {
    // Recorded before the duration grows, so a following Join starts with the gap, not after it.
    // From a duration of 2, an interval of 0.5 leaves lastStart at 2 and duration at 2.5. A
    // negative interval counts as 0.
    s->lastStart = s->duration;
    s->duration += std::max(seconds, 0.0f);
  }
  return *this;
}

Sequence Sequence::PrependInterval(float seconds)
{
  if (SequenceRecord* s = Editable(_record, "PrependInterval"))
  {
    s->Shift(std::max(seconds, 0.0f));
    // Set after the shift so that 0 stands, and a following Join starts together with the new
    // interval.
    s->lastStart = 0.0;
  }
  return *this;
}

// Places an entry that has a callback and no record, at the current end of the sequence.
Sequence Sequence::AppendCallback(TweenCallback callback)
{
  if (SequenceRecord* s = Editable(_record, "AppendCallback"))
    s->Place(s->duration, nullptr, std::move(callback));
  return *this;
}

Sequence Sequence::InsertCallback(float time, TweenCallback callback)
{
  if (SequenceRecord* s = Editable(_record, "InsertCallback"))
    s->Place(time, nullptr, std::move(callback));
  return *this;
}

} // namespace engine
