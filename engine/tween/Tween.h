#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/tween/Ease.h"

#include <concepts>
#include <functional>
#include <type_traits>

namespace engine
{

class Component;
class Object;
class Scene;
class Sequence;
class Transform;

namespace tween_internal
{
class Record;
}

// How a tween with several loops plays each loop after the first.
enum class LoopType
{
  Restart,     // from the start values again
  Yoyo,        // backwards and forwards in turn (the ease mirrored)
  Incremental, // on from where the previous loop ended, by the same change each loop
};

using TweenCallback = std::function<void()>;

// The value types a value tween interpolates.
template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, int> || std::same_as<T, Vec2> ||
    std::same_as<T, Vec3> || std::same_as<T, Vec4> || std::same_as<T, Color> ||
    std::same_as<T, Quat>;

// Members a component offers so Fade / Fill / ColorTo can drive it directly. Anything else binds
// through the getter / setter forms.
template <class T>
concept HasAlpha = requires(T& t, float a)
{
  {
    t.alpha()
    } -> std::convertible_to<float>;
  t.SetAlpha(a);
};
template <class T>
concept HasColor = requires(T& t, Color c)
{
  {
    t.color()
    } -> std::convertible_to<Color>;
  t.SetColor(c);
};
template <class T>
concept HasFillAmount = requires(T& t, float f)
{
  {
    t.fillAmount()
    } -> std::convertible_to<float>;
  t.SetFillAmount(f);
};

// What tweens and sequences share: a non-owning handle over a tween record that the scene's
// Tweens system owns. The handle reads as empty (IsActive() false) once the tween has finished or
// been killed; every call on an empty handle does nothing. Setters chain and return the handle by
// value, so it can be stored from the end of the chain:
//   _placementTween = Tween::Move(tool, target, 0.5f).OnComplete([this] { IsPlaced = true; });
//
// Timing: a tween waits `delay` seconds, then plays `loops` loops of `duration` seconds. It is
// advanced once per frame in the tween phase, by scaled time unless SetUnscaled. A tween made
// outside the tween phase gets its first advance in the next tween phase (the same frame when made
// in Update); one made inside a tween callback starts in the next frame's. Start values ("from the
// current position") are read when the delay is over.
//
// Callbacks, in the order they run within one advance: OnStart (once, when the delay is over),
// OnUpdate (every advance once started), OnStepComplete (each finished loop), OnComplete (the end
// of the last loop), then OnKill (whenever the tween goes: after completion or when killed).
// A killed tween runs no callback but OnKill, unless it is killed with completion: then it jumps
// to its end values as if its time ran out at once and runs its callbacks up to OnComplete.
//
// Lifetime: a tween bound to an object, a transform or a component (its target, set by the
// factories or SetTarget, and its owner, SetOwner) is dropped without running any callback as soon
// as that object or component is being destroyed, so no callback ever reaches a dead object. Bind
// the owner whenever callbacks reach a component that does not sit on the target's object.
template <class Self> class TweenHandle
{
public:
  TweenHandle() = default;

  // The timing curve (OutQuad unless set; sequences are linear as a whole unless set).
  Self SetEase(Ease ease);
  Self SetEase(EaseCurve curve);
  // Seconds to wait before the start. Set it before the first advance.
  Self SetDelay(float seconds);
  // Number of loops; -1 loops without end. Set it before the first advance. A tween inside a
  // sequence cannot loop without end (it plays once).
  Self SetLoops(int loops, LoopType type = LoopType::Restart);
  // Advances by unscaled time, so the global time scale (0 while the debug panel is open, slow
  // motion) does not slow it down.
  Self SetUnscaled(bool unscaled = true);
  // The thing animated: KillAll(target) finds the tween by it, and its destruction drops the
  // tween. Factories that take a transform or a component set it themselves.
  Self SetTarget(Object& target);
  Self SetTarget(Transform& target);
  Self SetTarget(Component& target);
  Self SetTarget(const Trackable& target);
  // The component (or object) whose callbacks the tween runs; its destruction drops the tween.
  Self SetOwner(Component& owner);
  Self SetOwner(Object& owner);

  Self OnStart(TweenCallback callback);
  Self OnUpdate(TweenCallback callback);
  Self OnStepComplete(TweenCallback callback);
  Self OnComplete(TweenCallback callback);
  Self OnKill(TweenCallback callback);

  // Ends the tween. With `complete` it first jumps to its end values and runs its callbacks up to
  // OnComplete; without, it runs only OnKill. Called from one of the tween's own callbacks, a
  // completion takes effect once that callback returns.
  void Kill(bool complete = false);
  // Same as Kill(true). An endless tween ends at the end of its current loop.
  void Complete();
  void Pause();
  void Play();
  // Back to the start (values and delay included, no callbacks) and playing.
  void Restart();
  // Drops the handle; the tween runs on.
  void Reset();

  // True from creation until the tween finished or was killed.
  bool IsActive() const;
  // Active and not paused (also while the delay runs).
  bool IsPlaying() const;
  // Seconds played since the delay ended, all loops together.
  float Elapsed() const;
  // Fraction (0..1) of the current loop played; the delay counts as not elapsed.
  float ElapsedPercentage() const;
  // Seconds of one loop, without the delay.
  float Duration() const;
  float Delay() const;
  int Loops() const;
  int CompletedLoops() const;
  explicit operator bool() const { return IsActive(); }

  // The record behind the handle, for the library; null when empty.
  tween_internal::Record* record() const;

protected:
  explicit TweenHandle(tween_internal::Record* record);
  Self self() const { return static_cast<const Self&>(*this); }
  Ref<tween_internal::Record> _record;
};

// A single tween (or a sequence seen as one, for storage). Made by the static factories below.
class Tween : public TweenHandle<Tween>
{
public:
  Tween() = default;
  Tween(const Sequence& sequence);
  explicit Tween(tween_internal::Record* record) : TweenHandle(record) {}

  // Value tweens: from the value `get` reads at the start to `endValue`, written through `set`
  // on every advance. The value type is that of `endValue` and must be what `get` returns (so an
  // int literal cannot turn a float tween into a rounding one). Bind the lifetime with
  // SetTarget / SetOwner when the setter reaches an object. int values round to the nearest
  // whole number; Quat goes along the shorter arc.
  template <TweenValue T, class Get, class Set>
  requires std::invocable<Get> && std::same_as<std::remove_cvref_t<std::invoke_result_t<Get>>, T> &&
      std::invocable<Set, const T&>
  static Tween To(Scene& scene, Get&& get, Set&& set, T endValue, float duration)
  {
    return MakeValue<T>(scene, std::function<T()>(std::forward<Get>(get)),
                        std::function<void(const T&)>(std::forward<Set>(set)), T{}, false, endValue,
                        duration);
  }
  // From `from` to `to`, written through `set`.
  template <TweenValue T, class Set>
  requires std::invocable<Set, const T&>
  static Tween FromTo(Scene& scene, Set&& set, T from, T to, float duration)
  {
    return MakeValue<T>(scene, nullptr, std::function<void(const T&)>(std::forward<Set>(set)), from,
                        true, to, duration);
  }

  // Transform tweens, from the current value at the start; the transform is the target.
  static Tween Move(Transform& transform, const Vec3& worldPosition, float duration);
  static Tween LocalMove(Transform& transform, const Vec3& localPosition, float duration);
  static Tween Rotate(Transform& transform, const Quat& worldRotation, float duration);
  static Tween Rotate(Transform& transform, const Vec3& worldEulerDegrees, float duration);
  static Tween LocalRotate(Transform& transform, const Quat& localRotation, float duration);
  static Tween LocalRotate(Transform& transform, const Vec3& localEulerDegrees, float duration);
  static Tween Scale(Transform& transform, const Vec3& localScale, float duration);
  static Tween Scale(Transform& transform, float uniformLocalScale, float duration);

  // Punches: the value swings out by `punch` and back to where it was, `vibrato` extra
  // oscillations in between (0: one swing out and back), each smaller than the one before.
  // `elasticity` (0..1) is how far the swings go the opposite way: 0 never passes the start
  // value, 1 swings as far back as forward. Position and scale are local; the rotation punch is
  // in degrees about the local axes.
  static Tween PunchPosition(Transform& transform, const Vec3& punch, float duration,
                             int vibrato = 10, float elasticity = 1.0f);
  static Tween PunchScale(Transform& transform, const Vec3& punch, float duration, int vibrato = 10,
                          float elasticity = 1.0f);
  static Tween PunchRotation(Transform& transform, const Vec3& punchDegrees, float duration,
                             int vibrato = 10, float elasticity = 1.0f);
  // The punch offset at eased fraction t (0..1): 0 at both ends, `punch` at the first peak.
  static Vec3 PunchOffset(const Vec3& punch, float t, int vibrato, float elasticity);

  // Fade (alpha), fill (fill amount) and colour over a getter and setter, so UI images,
  // materials and the like bind without this library knowing them.
  static Tween Fade(Scene& scene, std::function<float()> getAlpha,
                    std::function<void(float)> setAlpha, float endAlpha, float duration);
  static Tween Fill(Scene& scene, std::function<float()> getFill,
                    std::function<void(float)> setFill, float endFill, float duration);
  static Tween ColorTo(Scene& scene, std::function<Color()> getColor,
                       std::function<void(const Color&)> setColor, const Color& endColor,
                       float duration);
  // The same for a component that offers alpha() / SetAlpha (or color() / SetColor),
  // fillAmount() / SetFillAmount, color() / SetColor; the component is the target.
  template <class T>
  requires std::derived_from<T, Component> &&(HasAlpha<T> || HasColor<T>)static Tween
      Fade(T& target, float endAlpha, float duration);
  template <class T>
  requires std::derived_from<T, Component> && HasFillAmount<T>
  static Tween Fill(T& target, float endFill, float duration);
  template <class T>
  requires std::derived_from<T, Component> && HasColor<T>
  static Tween ColorTo(T& target, const Color& endColor, float duration);

  // Runs `call` once after `delay` seconds of real time (unaffected by the time scale), unless
  // `realTime` is false. Killing it with completion runs the call at once.
  static Tween DelayedCall(Scene& scene, float delay, TweenCallback call, bool realTime = true);
  // The same, owned by `owner`: destroying the owner cancels the call.
  static Tween DelayedCall(Component& owner, float delay, TweenCallback call, bool realTime = true);

  // Kills every tween whose target is `target`; returns how many.
  static int KillAll(Object& target, bool complete = false);
  static int KillAll(Transform& target, bool complete = false);
  static int KillAll(Component& target, bool complete = false);
  static int KillAll(Scene& scene, const Trackable& target, bool complete = false);

private:
  template <TweenValue T>
  static Tween MakeValue(Scene& scene, std::function<T()> get, std::function<void(const T&)> set,
                         T from, bool hasFrom, T to, float duration);
  static Scene& SceneOf(Component& component);
};

// A timeline of tweens, intervals and callbacks that plays as one tween. Build it before its first
// advance (the frame it is made in); changes after that are refused with a log line. A tween put
// into a sequence belongs to it: its own handle can still read it and set callbacks, but it is
// killed, paused and restarted only through the sequence. Each tween inside keeps its own ease,
// delay and loops (its delay counts as part of its place in the timeline).
class Sequence : public TweenHandle<Sequence>
{
public:
  Sequence() = default;
  explicit Sequence(tween_internal::Record* record) : TweenHandle(record) {}

  static Sequence Create(Scene& scene);
  // Owned by `owner` (see SetOwner).
  static Sequence Create(Component& owner);

  // At the end of the timeline.
  Sequence Append(const Tween& tween);
  // At the start; everything else moves back by the tween's length.
  Sequence Prepend(const Tween& tween);
  // At the same time as the last tween, interval or callback added.
  Sequence Join(const Tween& tween);
  // At `time` seconds from the start of the timeline.
  Sequence Insert(float time, const Tween& tween);
  Sequence AppendInterval(float seconds);
  Sequence PrependInterval(float seconds);
  Sequence AppendCallback(TweenCallback callback);
  Sequence InsertCallback(float time, TweenCallback callback);
};

template <class T>
requires std::derived_from<T, Component> &&
    (HasAlpha<T> || HasColor<T>)Tween Tween::Fade(T& target, float endAlpha, float duration)
{
  Ref<T> ref(target);
  std::function<float()> get;
  std::function<void(float)> set;
  if constexpr (HasAlpha<T>)
  {
    get = [ref] { return ref ? static_cast<float>(ref->alpha()) : 0.0f; };
    set = [ref](float a)
    {
      if (ref)
        ref->SetAlpha(a);
    };
  }
  else
  {
    get = [ref] { return ref ? static_cast<Color>(ref->color()).a : 0.0f; };
    set = [ref](float a)
    {
      if (!ref)
        return;
      Color c = ref->color();
      c.a = a;
      ref->SetColor(c);
    };
  }
  return Fade(SceneOf(target), std::move(get), std::move(set), endAlpha, duration)
      .SetTarget(static_cast<Component&>(target));
}

template <class T>
requires std::derived_from<T, Component> && HasFillAmount<T>
    Tween Tween::Fill(T& target, float endFill, float duration)
{
  Ref<T> ref(target);
  return Fill(
             SceneOf(target), [ref] { return ref ? static_cast<float>(ref->fillAmount()) : 0.0f; },
             [ref](float f)
             {
               if (ref)
                 ref->SetFillAmount(f);
             },
             endFill, duration)
      .SetTarget(static_cast<Component&>(target));
}

template <class T>
requires std::derived_from<T, Component> && HasColor<T>
    Tween Tween::ColorTo(T& target, const Color& endColor, float duration)
{
  Ref<T> ref(target);
  return ColorTo(
             SceneOf(target), [ref] { return ref ? static_cast<Color>(ref->color()) : Color{}; },
             [ref](const Color& c)
             {
               if (ref)
                 ref->SetColor(c);
             },
             endColor, duration)
      .SetTarget(static_cast<Component&>(target));
}

} // namespace engine
