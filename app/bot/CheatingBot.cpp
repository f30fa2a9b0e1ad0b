#include "app/bot/CheatingBot.h"

#include "app/bot/UiTap.h"
#include "engine/core/Scene.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/render/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UISystem.h"
#include "game/core/BaseGameplayStage.h"
#include "game/flow/GameplayController.h"
#include "game/ui/OperationToolItem.h"
#include "game/ui/OperationToolsWidget.h"

#include <vector>

namespace app
{
namespace
{
// A few taps a second.
constexpr long kFramesBetweenTaps = 20;
// Switches per stage: enough to hit each kind of moment now and then, few enough that the stage
// still finishes.
constexpr int kSwitchesPerStage = 3;
// A moment waited for that does not come (a stage without objects to hold) gives way to any.
constexpr long kMomentPatience = 600;
} // namespace

CheatingBot::CheatingBot(BotKind kind, uint64_t seed) : _kind(kind), _random(seed) {}

long CheatingBot::Between(long low, long high)
{
  return low + static_cast<long>(_random() % static_cast<uint64_t>(high - low + 1));
}

void CheatingBot::StageStarted()
{
  _phase = Phase::Waiting;
  _switches = 0;
  _restart = false;
  PlanNext(0);
}

void CheatingBot::PlanNext(long stageFrames)
{
  _nextAt = stageFrames + Between(10, 120);
  _moment = static_cast<Moment>(Between(0, 2));
}

bool CheatingBot::Cheating(long stageFrames) const
{
  return (_kind == BotKind::Idle || _kind == BotKind::Tap) && stageFrames < kCheatFrames;
}

bool CheatingBot::TakeRestart()
{
  const bool restart = _restart;
  _restart = false;
  return restart;
}

bool CheatingBot::Frame(const StageBotContext& context, GameplayController& controller,
                        long stageFrames, float progress)
{
  if (_kind == BotKind::Switch)
    return SwitchFrame(context, controller, stageFrames, progress);
  if (!Cheating(stageFrames))
    return false;
  if (_kind == BotKind::Tap && stageFrames % kFramesBetweenTaps == 0 && !context.touches.IsDown())
  {
    const engine::Vec2 size = context.scene.System<engine::Screen>().size();
    const float x = static_cast<float>(_random() % 10000) / 10000.0f * size.x;
    const float y = static_cast<float>(_random() % 10000) / 10000.0f * size.y;
    // Taps go to the operation: a tap that would land on a button (the tool selector above
    // all) is left out, the switching bot presses those.
    const engine::ui::Graphic* top = context.scene.System<engine::ui::UISystem>().Raycast({x, y});
    bool onButton = false;
    for (const engine::Object* o = top ? &top->object() : nullptr; o && !onButton; o = o->parent())
      onButton = o->GetComponent<engine::ui::Selectable>() != nullptr;
    if (!onButton)
      context.touches.Tap({x, y});
  }
  return true;
}

bool CheatingBot::PressTool(const StageBotContext& context, int stageIndex)
{
  auto* widget = context.scene.FindComponent<OperationToolsWidget>();
  if (!widget)
    return false;
  const std::vector<OperationToolItem*> items = widget->Items();
  std::vector<int> shown;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] && items[i]->Toggle() && items[i]->object().activeInHierarchy())
      shown.push_back(static_cast<int>(i));
  int target = stageIndex;
  if (target < 0)
  {
    // Any other shown tool.
    const int home = _homeIndex;
    std::erase_if(shown, [home](int i) { return i == home; });
    if (shown.empty())
      return false;
    target = shown[static_cast<size_t>(Between(0, static_cast<long>(shown.size()) - 1))];
  }
  if (static_cast<size_t>(target) >= items.size() || !items[static_cast<size_t>(target)])
    return false;
  // A second finger: the first may hold a gesture or an object.
  return TapIfReady(context.scene, context.touches, items[static_cast<size_t>(target)]->Toggle(),
                    1);
}

bool CheatingBot::SwitchFrame(const StageBotContext& context, GameplayController& controller,
                              long stageFrames, float progress)
{
  switch (_phase)
  {
  case Phase::Waiting:
  {
    if (_switches >= kSwitchesPerStage || stageFrames < _nextAt || context.touches.IsDown(1))
      return false;
    const bool late = stageFrames > _nextAt + kMomentPatience;
    const bool moment = late || _moment == Moment::Any ||
                        (_moment == Moment::FingerDown && context.touches.IsDown(0)) ||
                        (_moment == Moment::ProgressFull && progress >= 0.999f);
    if (!moment)
      return false;
    _homeIndex = -1;
    for (size_t i = 0; i < controller.gameplayStages.size(); ++i)
      if (controller.gameplayStages[i].Get() == &context.stage)
        _homeIndex = static_cast<int>(i);
    if (!PressTool(context, -1))
    {
      ++_switches; // nothing else to press in this stage
      return false;
    }
    _phase = Phase::Away;
    _phaseFrames = Between(10, 60);
    return true;
  }
  case Phase::Away:
    if (--_phaseFrames > 0)
      return true;
    if (!PressTool(context, _homeIndex))
    {
      _phaseFrames = 10; // the button is not there to press yet: look again
      return true;
    }
    if (context.touches.IsDown(0))
      context.touches.Release(0);
    _phase = Phase::Back;
    _phaseFrames = 10;
    return true;
  case Phase::Back:
    if (--_phaseFrames > 0)
      return true;
    _phase = Phase::Waiting;
    ++_switches;
    _restart = true;
    PlanNext(stageFrames);
    return true;
  }
  return false;
}

} // namespace app
