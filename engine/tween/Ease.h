#pragma once

#include <functional>

namespace engine
{

// Timing curves: each maps the elapsed fraction of a tween (0..1) to the interpolation factor.
// Every curve gives 0 at 0 and 1 at 1; Back and Elastic overshoot in between.
enum class Ease
{
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// A caller's own curve: takes the elapsed fraction (0..1), returns the interpolation factor.
using EaseCurve = std::function<float(float)>;

// The ease every tween uses unless its caller sets one. Sequences are linear as a whole unless
// their caller sets an ease (each tween inside keeps its own).
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The factor of `ease` at fraction `t`; t is clamped to [0, 1].
float EaseValue(Ease ease, float t);

// The name of an ease as written in code ("OutQuad"), for logs and tests.
const char* EaseName(Ease ease);

} // namespace engine
