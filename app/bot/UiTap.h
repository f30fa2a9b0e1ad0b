#pragma once

namespace engine
{
class Scene;
class ScriptedTouchSource;
namespace ui
{
class Selectable;
}
} // namespace engine

namespace app
{

// Taps `control` at its centre as a person would, only once it is there to be tapped: shown,
// working, fully faded in and what really lies on top at that point (nothing over it, no fade,
// no dialog). True when the tap was queued; false (nothing queued) for a null control. A second
// finger (`fingerId` 1) taps while the first holds a gesture.
bool TapIfReady(engine::Scene& scene, engine::ScriptedTouchSource& touches,
                const engine::ui::Selectable* control, int fingerId = 0);

} // namespace app
