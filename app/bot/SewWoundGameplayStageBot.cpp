/*
 * Closes the wound by repeated finger strokes, pulling the needle while the needle object is
 * active in the scene and stapling otherwise. Both ways share one cycle: Look waits until the
 * wound is ready, fixes the stroke's world ends in _from and _to and presses; Stroke moves the
 * finger between them and lifts it; Settle counts _wait down before looking again. The ends stay
 * as Look left them, but the point between them is projected through the camera afresh on each
 * stroke frame.
 */
#include "app/bot/SewWoundGameplayStageBot.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "game/stages/AutoSewWithSpline.h"
#include "game/stages/SewWoundGameplayStage.h"
#include "game/stages/StapleTypeStitch.h"
#include "game/stages/Wound.h"
#include "platform/spline/TubeGenerator.h"

#include <algorithm>
#include <cmath>

namespace
{
// How far beyond the visible edge a staple end goes, by attempt.
constexpr float kStapleMargins[] = {0.006f, 0.003f, 0.012f, 0.0015f, 0.02f};
// Counted from the table, so margins can be added freely; at least one must remain, since
// StartStaple takes the attempt modulo this count.
constexpr int kMarginCount = static_cast<int>(sizeof(kStapleMargins) / sizeof(kStapleMargins[0]));

engine::Vec3 Flat(engine::Vec3 v)
{
  v.y = 0.0f;
  return v;
}
} // namespace

void SewWoundGameplayStageBot::Begin(const StageBotContext& context)
{
  StageBot::Begin(context);
  _phase = Phase::Look;
  // No fragment has index -1, so the first staple after Begin counts as a fresh attempt and
  // _weightBefore is not read before it is set.
  _fragment = -1;
  _attempt = 0;
  _wait = 0;
}

void SewWoundGameplayStageBot::Frame(const StageBotContext& context)
{
  CountFrame();
  // Needle, Staple and StartStaple cast the stage statically and use the wound unchecked, so these
  // checks must come before them.
  auto* stage = dynamic_cast<SewWoundGameplayStage*>(&context.stage);
  if (!stage || !context.wound || !stage->IsActive())
    return;
  const AutoSewWithSpline* sew = stage->autoSewWithSpline.Get();
  const bool needleOut = sew && sew->needleParent && sew->needleParent->activeInHierarchy();
  if (needleOut)
    Needle(context);
  else
    Staple(context);
}

void SewWoundGameplayStageBot::Needle(const StageBotContext& context)
{
  auto& stage = static_cast<SewWoundGameplayStage&>(context.stage);
  const AutoSewWithSpline& sew = *stage.autoSewWithSpline;
  const Wound& wound = *context.wound;
  switch (_phase)
  {
  case Phase::Look:
  {
    const platform::TubeGenerator* yarn = sew.Yarn();
    const bool yarnLaid = yarn && yarn->clipFrom() <= 0.0 && yarn->clipTo() >= 1.0;
    if (!yarnLaid || !stage.IsPlaced() || !wound.topReferencePoint || !wound.bottomReferencePoint)
      return;
    // The needle waits at one end; pull it on away from the other one, along the skin.
    const engine::Vec3 needle = sew.needleParent->transform().position();
    const engine::Vec3 top = wound.topReferencePoint->transform().position();
    const engine::Vec3 bottom = wound.bottomReferencePoint->transform().position();
    const engine::Vec3 far =
        engine::math::Distance(needle, top) > engine::math::Distance(needle, bottom) ? top : bottom;
    const engine::Vec3 away = engine::math::Normalized(Flat(needle - far));
    const float length = engine::math::Distance(Flat(top), Flat(bottom));
    _from = needle;
    // `away` has no height, so the whole stroke stays level at the height of the lower end. With
    // the ends at x = 0 and x = 0.2 and the needle at 0.2, the finger goes from 0.2 to 0.3.
    _from.y = std::min(top.y, bottom.y);
    _to = _from + away * length * 0.5f;
    _step = 0;
    _steps = strokeFrames;
    // The needle follows how far the finger moves along the wound, not where it is.
    _shift = ShiftOntoTheScreen(context, ScreenOf(context, _from), ScreenOf(context, _to));
    Press(context, ScreenOf(context, _from) + _shift);
    _phase = Phase::Stroke;
    return;
  }
  case Phase::Stroke:
    ++_step;
    MoveTo(context,
           ScreenOf(context, engine::math::Lerp(_from, _to, static_cast<float>(_step) / _steps)) +
               _shift);
    if (_step >= _steps)
    {
      Release(context);
      _phase = Phase::Settle;
      _wait = 2;
    }
    return;
  case Phase::Settle:
    if (--_wait <= 0)
      _phase = Phase::Look;
    return;
  }
}

bool SewWoundGameplayStageBot::StartStaple(const StageBotContext& context)
{
  auto& stage = static_cast<SewWoundGameplayStage&>(context.stage);
  const StapleTypeStitch& staple = *stage.stapleTypeStitch;
  const Wound& wound = *context.wound;
  // Wait for the wound to stop moving as a whole.
  if (wound.GeneralBlendShapePercentage() > 0.001f)
    return false;
  const auto& joints = wound.BlendShapeJoints();
  int best = -1;
  float bestWeight = 1.0f; // fragments shut to within 1 % are left alone
  for (int f = 0; f < wound.WoundFragmentCount() && f < static_cast<int>(joints.size()); ++f)
    if (joints[static_cast<size_t>(f)] && wound.GetBlendShapeWeight(f) > bestWeight)
    {
      best = f;
      bestWeight = wound.GetBlendShapeWeight(f);
    }
  if (best < 0)
    return false;
  // A drop smaller than 0.01 counts as no effect: after 80, a weight of 79.995 moves on to the
  // next margin, while 60 starts again with the first.
  if (best == _fragment && wound.GetBlendShapeWeight(best) >= _weightBefore - 0.01f)
    ++_attempt; // the last staple here did not take
  else
    _attempt = 0;
  _fragment = best;
  _weightBefore = wound.GetBlendShapeWeight(best);

  const engine::Vec2 axis = engine::math::Normalized(wound.Direction2D());
  // The wound's direction turned a quarter within the horizontal plane, its second component lying
  // along world z: (1, 0) gives (0, 0, 1).
  const engine::Vec3 across(-axis.y, 0.0f, axis.x);
  // With an offset of 0.05 the successive tries reach 0.056, 0.053, 0.062, 0.0515 and 0.07 to each
  // side of the joint; the sixth uses the first margin again.
  const float half = wound.GetOffset(best) + kStapleMargins[_attempt % kMarginCount];
  const engine::Vec3 joint = joints[static_cast<size_t>(best)]->transform().position();
  _from = joint + across * half;
  _to = joint - across * half;
  _step = 0;
  _steps = stapleFrames;
  // The staple lands where the touch ray lands after the stage's offset: aim that much short.
  const engine::Vec2 shift =
      engine::Vec2(staple.settings.offset) * static_cast<float>(context.camera.pixelHeight());
  Press(context, ScreenOf(context, _from) - shift);
  return true;
}

void SewWoundGameplayStageBot::Staple(const StageBotContext& context)
{
  auto& stage = static_cast<SewWoundGameplayStage&>(context.stage);
  if (!stage.stapleTypeStitch)
    return;
  // Must equal the shift StartStaple pressed with, or the finger would jump on its first move.
  // Both components scale with the screen's height, so 0.1 is 200 pixels on a screen 2000 high,
  // sideways too.
  const engine::Vec2 shift = engine::Vec2(stage.stapleTypeStitch->settings.offset) *
                             static_cast<float>(context.camera.pixelHeight());
  switch (_phase)
  {
  case Phase::Look:
    if (StartStaple(context))
      _phase = Phase::Stroke;
    return;
  case Phase::Stroke:
    ++_step;
    MoveTo(context,
           ScreenOf(context, engine::math::Lerp(_from, _to, static_cast<float>(_step) / _steps)) -
               shift);
    if (_step >= _steps)
    {
      Release(context);
      _phase = Phase::Settle;
      _wait = settleFrames; // the fragment's close takes 0.2 s
    }
    return;
  case Phase::Settle:
    if (--_wait <= 0)
      _phase = Phase::Look;
    return;
  }
}

std::unique_ptr<StageBot> MakeSewWoundGameplayStageBot()
{
  return std::make_unique<SewWoundGameplayStageBot>();
}
