/*
 * Turns the aims of the stage bots into commands for one scripted finger, and makes the bot that
 * belongs to a stage type name. A world point is projected by ScreenOf, then held within the
 * screen on its way through Press or MoveTo to the touch source. StartDrag stores a whole gesture
 * in _drag and presses; DragFrame, called once per frame after that, carries it through move, hold
 * and settle. One list of stage types yields both the factory declarations and the lookup table,
 * so the two cannot drift apart.
 */
#include "app/bot/StageBot.h"

#include "engine/input/ScriptedTouchSource.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

// The bot of every stage type, one line each, keyed by the stage registry's type names (a test
// keeps both lists equal). X(TypeName) stands for `std::unique_ptr<StageBot> MakeTypeNameBot()`,
// which app/bot/TypeNameBot.cpp defines.
#define STITCHWORKS_STAGE_BOTS(X)                                                                  \
  X(LanceCutGameplayStage)                                                                         \
  X(CleanUpGameplayStage)                                                                          \
  X(SewWoundGameplayStage)                                                                         \
  X(TransplantStage)                                                                               \
  X(ShaveGameplayStage)                                                                            \
  X(InfectionCleaning)                                                                             \
  X(Injection)                                                                                     \
  X(BoneSwap)                                                                                      \
  X(BoneRepair)                                                                                    \
  X(GlassPickingGameplayStage)

// Injection, for example, becomes a declaration of MakeInjectionBot. A name added to the list
// without a definition of its factory fails at link time.
#define STITCHWORKS_DECLARE_STAGE_BOT(TypeName) std::unique_ptr<StageBot> Make##TypeName##Bot();
STITCHWORKS_STAGE_BOTS(STITCHWORKS_DECLARE_STAGE_BOT)
#undef STITCHWORKS_DECLARE_STAGE_BOT

void StageBot::Begin(const StageBotContext& context)
{
  if (_isDown)
    Release(context);
  // _offTheGlassNoted is not reset with these, so a bot makes its note once in its lifetime,
  // however often it begins.
  _frames = 0;
  _drag = Drag{};
}

void StageBot::StartDrag(const StageBotContext& context, const engine::Vec3& from,
                         const engine::Vec3& to, int steps, int holdFrames, int settleFrames)
{
  // At least one step, because DragFrame divides by the count. The press takes this frame; the
  // first move comes with the next DragFrame.
  _drag = Drag{DragPhase::Move, from, to, 0, steps < 1 ? 1 : steps, holdFrames, settleFrames};
  Press(context, ScreenOf(context, from));
}

bool StageBot::DragFrame(const StageBotContext& context, const std::function<void()>& onLift)
{
  switch (_drag.phase)
  {
  case DragPhase::None:
    return false;
  case DragPhase::Move:
    ++_drag.step;
    MoveTo(context,
           ScreenOf(context, engine::math::Lerp(_drag.from, _drag.to,
                                                static_cast<float>(_drag.step) / _drag.steps)));
    if (_drag.step >= _drag.steps)
      _drag.phase = DragPhase::Hold;
    return true;
  case DragPhase::Hold:
    // Counts the lifting frame too: a hold of 3 keeps still for two frames and lifts in the third,
    // while 0 or 1 lifts in the first.
    if (--_drag.hold > 0)
      return true;
    Release(context);
    // Runs while the drag still counts as holding. A StartDrag from inside the callback would lose
    // its move, since the phase is set to Settle right after.
    if (onLift)
      onLift();
    _drag.phase = DragPhase::Settle;
    return true;
  case DragPhase::Settle:
    if (--_drag.settle <= 0)
      _drag.phase = DragPhase::None;
    return true;
  }
  return false;
}

engine::Vec2 StageBot::ScreenOf(const StageBotContext& context, const engine::Vec3& world)
{
  const engine::Vec3 p = context.camera.WorldToScreenPoint(world);
  return {p.x, p.y};
}

engine::Vec2 StageBot::OnTheGlass(const StageBotContext& context, const engine::Vec2& position)
{
  // The screen the camera draws on (the bot's points are the camera's screen points).
  const engine::Vec2 size(static_cast<float>(context.camera.pixelWidth()),
                          static_cast<float>(context.camera.pixelHeight()));
  // A coordinate that is NaN or infinite goes to 0, not to the nearer edge. On a 1080 x 1920
  // screen, (1200, -30) is held at (1080, 0).
  auto hold = [](float v, float edge)
  { return std::isfinite(v) ? std::clamp(v, 0.0f, edge) : 0.0f; };
  const engine::Vec2 held(hold(position.x, size.x), hold(position.y, size.y));
  if (held != position && !_offTheGlassNoted)
  {
    // A flag of its own, so that taking the note, which empties the string, does not let a second
    // one be written.
    _offTheGlassNoted = true;
    std::ostringstream note;
    note << "a touch aimed at (" << position.x << ", " << position.y << "), off the " << size.x
         << "x" << size.y << " screen, was held at its edge (" << held.x << ", " << held.y << ")";
    _offTheGlassNote = note.str();
  }
  return held;
}

engine::Vec2 StageBot::ShiftOntoTheScreen(const StageBotContext& context, const engine::Vec2& a,
                                          const engine::Vec2& b)
{
  const engine::Vec2 size(static_cast<float>(context.camera.pixelWidth()),
                          static_cast<float>(context.camera.pixelHeight()));
  const float margin = 0.02f * std::min(size.x, size.y);
  engine::Vec2 shift(0.0f);
  for (int axis = 0; axis < 2; ++axis)
  {
    const float lo = std::min(a[axis], b[axis]), hi = std::max(a[axis], b[axis]);
    if (!std::isfinite(lo) || !std::isfinite(hi))
      continue;
    // On an axis 1080 wide, with a margin of 21.6, a stroke from -50 to 300 shifts by 71.6 and one
    // from 900 to 1200 by -141.6. Past a length of 1036.8 the margins cannot both be kept; if
    // centring still leaves the ends outside, OnTheGlass holds them at the edge.
    if (hi - lo > size[axis] - 2.0f * margin)
      shift[axis] = size[axis] * 0.5f - (lo + hi) * 0.5f; // longer than the screen: centred
    else if (lo < margin)
      shift[axis] = margin - lo;
    else if (hi > size[axis] - margin)
      shift[axis] = size[axis] - margin - hi;
  }
  return shift;
}

std::string StageBot::TakeOffTheGlassNote()
{
  return std::exchange(_offTheGlassNote, {});
}

void StageBot::Press(const StageBotContext& context, const engine::Vec2& position)
{
  context.touches.Press(OnTheGlass(context, position));
  _isDown = true;
}

void StageBot::MoveTo(const StageBotContext& context, const engine::Vec2& position)
{
  context.touches.Move(OnTheGlass(context, position));
}

void StageBot::Release(const StageBotContext& context)
{
  context.touches.Release();
  _isDown = false;
}

const std::vector<StageBotType>& StageBotTypes()
{
#define STITCHWORKS_STAGE_BOT_TYPE(TypeName) {#TypeName, &Make##TypeName##Bot},
  // Built on the first call and kept for the program's life. The names are views of string
  // literals, so they stay valid as long as the table does.
  static const std::vector<StageBotType> types{STITCHWORKS_STAGE_BOTS(STITCHWORKS_STAGE_BOT_TYPE)};
#undef STITCHWORKS_STAGE_BOT_TYPE
  return types;
}

std::unique_ptr<StageBot> MakeStageBot(std::string_view stageTypeName)
{
  // The name must match exactly, case included; each match makes a new bot that the caller owns.
  for (const StageBotType& type : StageBotTypes())
    if (type.typeName == stageTypeName)
      return type.make();
  return nullptr;
}
