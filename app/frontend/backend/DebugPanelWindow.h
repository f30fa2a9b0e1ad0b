#pragma once

class DebugPanel;

namespace app
{

// Draws the testers' debug panel with Dear ImGui while it is open: the options of every container
// registered with `panel`, by category. Call between ImGui::NewFrame and ImGui::Render. Closing
// it with its own close box hides the panel (DebugPanel::SetVisible(false)).
void DrawDebugPanel(DebugPanel& panel);

} // namespace app
