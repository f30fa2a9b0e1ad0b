#pragma once

// A player's hand on the SDK's consent dialog in a test scene: touches reach the dialog through
// the scene's UISystem, as in the game.

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedTouchSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"
#include "vela/consent/GDPRUI.h"
#include "vela/consent/UIDeleteGDPR.h"
#include "vela/consent/UIDidNotSharePanelGDPR.h"
#include "vela/consent/UIInitialGDPR.h"
#include "vela/consent/UISettingsPanelGDPR.h"
#include "vela/consent/UISettingsPanelGDPROn.h"
#include "vela/consent/UISupportBannerGDPR.h"
#include "vela/consent/UIWarningGDPR.h"

#include <gtest/gtest.h>
#include <string>

namespace testsupport
{

// Scripted touches for `scene`'s UI; call before anything makes the UISystem (the dialog does).
inline engine::ScriptedTouchSource& ConnectDialogTouches(engine::Scene& scene)
{
  engine::Input& input = scene.System<engine::Input>();
  auto& touches = input.UseSource<engine::ScriptedTouchSource>();
  scene.System<engine::ui::UISystem>().SetTouchProvider([&input] { return input.touches(); });
  return touches;
}

// Taps the centre of `control` and lets the frames pass in which the tap is taken. Whatever
// lies on top there gets the tap, as on a phone.
inline void TapOn(engine::Scene& scene, engine::ScriptedTouchSource& touches,
                  const engine::ui::Selectable* control)
{
  ASSERT_NE(control, nullptr);
  const auto* rect = control->GetComponent<engine::ui::RectTransform>();
  ASSERT_NE(rect, nullptr);
  touches.Tap(rect->ScreenRect().center());
  scene.StepFrames(3);
}

// The object name of the dialog screen that is shown ("" for none; the support banner aside).
inline std::string ShownScreen(const vela::GDPRUI& dialog)
{
  std::string shown;
  auto look = [&shown](const auto& screen)
  {
    if (screen && screen->object().activeInHierarchy())
      shown += (shown.empty() ? "" : "+") + screen->object().name();
  };
  look(dialog.InitialScreen);
  look(dialog.WarningScreen);
  look(dialog.LastScreen);
  look(dialog.SettingsPanelOff);
  look(dialog.SettingsPanelOn);
  look(dialog.DeletePanel);
  return shown;
}

inline bool BannerShown(const vela::GDPRUI& dialog)
{
  return dialog.SupportBanner && dialog.SupportBanner->object().activeInHierarchy();
}

} // namespace testsupport
