#include "app/bot/UiTap.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"

namespace app
{

bool TapIfReady(engine::Scene& scene, engine::ScriptedTouchSource& touches,
                const engine::ui::Selectable* control, int fingerId)
{
  if (!control || !control->IsInteractable() || !control->object().activeInHierarchy())
    return false;
  const engine::ui::GroupState groups = engine::ui::ResolveGroups(control->object());
  if (groups.alpha < 0.99f)
    return false; // still fading in: a person waits until it is there
  auto* rect = control->GetComponent<engine::ui::RectTransform>();
  if (!rect)
    return false;
  const engine::Vec2 at = rect->ScreenRect().center();
  // Only what is really on top takes the tap: a fade or another panel over it means wait.
  const engine::ui::Graphic* top = scene.System<engine::ui::UISystem>().Raycast(at);
  const engine::Object* hit = top ? &top->object() : nullptr;
  while (hit && hit != &control->object())
    hit = hit->parent();
  if (!hit)
    return false;
  touches.Tap(at, fingerId);
  return true;
}

} // namespace app
