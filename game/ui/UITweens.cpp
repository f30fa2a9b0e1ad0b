/*
 * Builds tweens that read and write a graphic's colour through a checked reference, and forwards
 * haptic patterns to the platform system.
 */
#include "game/ui/UITweens.h"

#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "platform/haptics/Haptics.h"

namespace UITweens
{

engine::Tween ColorTo(engine::ui::Graphic& graphic, const engine::Color& endColor, float duration)
{
  // The tween can outlive the graphic, so both callbacks test the reference and do nothing harmful
  // once it is gone.
  engine::Ref<engine::ui::Graphic> ref(graphic);
  return engine::Tween::ColorTo(
             graphic.scene(), [ref] { return ref ? ref->color : engine::Color{}; },
             [ref](const engine::Color& c)
             {
               if (ref)
                 ref->color = c;
             },
             endColor, duration)
      .SetTarget(graphic);
}

engine::Tween Fade(engine::ui::Graphic& graphic, float endAlpha, float duration)
{
  // Only alpha is written, so another change to red, green or blue during the fade is kept.
  engine::Ref<engine::ui::Graphic> ref(graphic);
  return engine::Tween::Fade(
             graphic.scene(), [ref] { return ref ? ref->color.a : 0.0f; },
             [ref](float a)
             {
               if (ref)
                 ref->color.a = a;
             },
             endAlpha, duration)
      .SetTarget(graphic);
}

void PlayHaptic(engine::Scene& scene, HapticPattern pattern)
{
  // The cast relies on both enums giving each pattern the same value; change them together.
  scene.System<platform::Haptics>().Play(static_cast<platform::HapticPattern>(pattern));
}

} // namespace UITweens
