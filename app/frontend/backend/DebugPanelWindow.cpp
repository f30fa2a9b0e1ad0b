/*
 * Shows the debug panel as an ImGui window and passes the tester's edits on to the options. Each
 * frame a widget gets a local copy of the current value, and the setter runs only when the widget
 * reports a change. No state is kept here: whether the window shows is up to the panel, which is
 * asked first and told at the end if the close box was used.
 */
#include "app/frontend/backend/DebugPanelWindow.h"

#include "game/monetisation/DebugOptions.h"
#include "game/monetisation/DebugPanel.h"

#include <imgui.h>

namespace app
{
namespace
{
void DrawOptions(DebugOptions& options)
{
  if (ImGui::CollapsingHeader("Ads", ImGuiTreeNodeFlags_DefaultOpen))
  {
    if (ImGui::Button("TryShowInter"))
      options.TryShowInter();
    ImGui::SameLine();
    if (ImGui::Button("TryShowRewarded"))
      options.TryShowRewarded();
  }
  // While the header is collapsed, the && stops before the button, which is then neither drawn nor
  // clickable.
  if (ImGui::CollapsingHeader("GDPR", ImGuiTreeNodeFlags_DefaultOpen) &&
      ImGui::Button("ShowGDPRSettings"))
    options.ShowGDPRSettings();
  if (ImGui::CollapsingHeader("Game", ImGuiTreeNodeFlags_DefaultOpen) && ImGui::Button("Restart"))
    options.Restart();
  if (ImGui::CollapsingHeader("Level", ImGuiTreeNodeFlags_DefaultOpen))
  {
    bool isTestLevel = options.IsTestLevel();
    if (ImGui::Checkbox("IsTestLevel", &isTestLevel))
      options.SetIsTestLevel(isTestLevel);
    int testLevelId = options.TestLevelId();
    if (ImGui::InputInt("TestLevelId", &testLevelId))
      options.SetTestLevelId(testLevelId);
  }
  if (ImGui::CollapsingHeader("Theme", ImGuiTreeNodeFlags_DefaultOpen))
  {
    int themeIndex = options.ThemeIndex();
    if (ImGui::SliderInt("ThemeIndex", &themeIndex, 0, 1))
      options.SetThemeIndex(themeIndex);
  }
  if (ImGui::CollapsingHeader("Camera", ImGuiTreeNodeFlags_DefaultOpen))
  {
    bool useDefault = options.UseDefaultCameraDistance();
    if (ImGui::Checkbox("UseDefaultCameraDistance", &useDefault))
      options.SetUseDefaultCameraDistance(useDefault);
  }
}
} // namespace

void DrawDebugPanel(DebugPanel& panel)
{
  if (!panel.IsVisible())
    return;
  ImGui::SetNextWindowPos(ImVec2(16.0f, 16.0f), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(480.0f, 0.0f), ImGuiCond_FirstUseEver);
  bool open = true;
  if (ImGui::Begin("Debug options (game paused)", &open))
    for (DebugOptions* options : panel.options())
      DrawOptions(*options);
  // ImGui wants an End for each Begin, even when Begin returns false for a collapsed window.
  ImGui::End();
  if (!open)
    panel.SetVisible(false);
}

} // namespace app
