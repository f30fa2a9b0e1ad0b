#pragma once

#include "engine/math/Color.h"
#include "engine/tween/Tween.h"
#include "game/core/GameState.h"

namespace engine
{
class Scene;
}
namespace engine::ui
{
class Graphic;
}

// Tweens and haptics the panels share.
namespace UITweens
{
// The graphic's colour to `endColor`; the graphic is the tween's target.
engine::Tween ColorTo(engine::ui::Graphic& graphic, const engine::Color& endColor, float duration);
// The alpha of the graphic's colour to `endAlpha`; the graphic is the tween's target.
engine::Tween Fade(engine::ui::Graphic& graphic, float endAlpha, float duration);
// Plays a haptic pattern through the haptics platform interface (the progress bar's badge and
// cells play theirs directly, not through a stage).
void PlayHaptic(engine::Scene& scene, HapticPattern pattern);
} // namespace UITweens
