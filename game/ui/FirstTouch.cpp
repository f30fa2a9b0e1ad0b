/*
 * Takes a snapshot of the front finger in the UI system's pointer list. With no UI system or an
 * empty list the caller gets the defaults, so exists stays false.
 */
#include "game/ui/FirstTouch.h"

#include "engine/core/Scene.h"
#include "engine/ui/UISystem.h"

FirstTouch FirstTouch::Read(const engine::Scene& scene)
{
  FirstTouch out;
  const auto* ui = scene.FindSystem<engine::ui::UISystem>();
  if (!ui || ui->pointers().empty())
    return out;
  const engine::ui::PointerState& first = ui->pointers().front();
  out.exists = true;
  out.fingerId = first.fingerId;
  out.position = first.position;
  out.began = first.phase == engine::TouchPhase::Began;
  // A second finger in the list keeps this false, even when the first one lifts.
  out.endedAlone = ui->pointers().size() == 1 && first.phase == engine::TouchPhase::Ended;
  out.overUI = ui->IsPointerOverUI(first.fingerId);
  return out;
}
