/*
 * Paints the simulated ads into a Dear ImGui draw list from back to front, as later calls cover
 * earlier ones. PaintAds turns the layout's rectangles from screen to window units, fills them and
 * centres their text, with text sizes in dp going through one shared scale. It keeps no state and
 * handles no touches: what shows depends on the layout alone.
 */
#include "app/frontend/backend/AdOverlay.h"

#include <imgui.h>

namespace app
{
namespace
{
struct WindowRect
{
  ImVec2 min, max;
};

WindowRect ToWindow(const ScreenRect& r, const Viewport& view)
{
  // Screen y grows upwards, window y downwards.
  const engine::Vec2 topLeft = view.ScreenToWindow({r.min.x, r.max.y});
  const engine::Vec2 bottomRight = view.ScreenToWindow({r.max.x, r.min.y});
  return {ImVec2(topLeft.x, topLeft.y), ImVec2(bottomRight.x, bottomRight.y)};
}

void CenteredText(ImDrawList& list, const WindowRect& r, float size, ImU32 color,
                  const std::string& text)
{
  ImFont* font = ImGui::GetFont();
  // The huge maximum width and the wrap width of 0 keep the text on one line.
  const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0.0f, text.c_str());
  // Between x 100 and 300, a text 80 wide starts at (400 - 80) / 2 = 160.
  const ImVec2 at((r.min.x + r.max.x - extent.x) * 0.5f, (r.min.y + r.max.y - extent.y) * 0.5f);
  list.AddText(font, size, at, color, text.c_str());
}
} // namespace

void PaintAds(const AdOverlayLayout& layout, ImDrawList& list, const Viewport& view)
{
  const float scale = view.scale() * layout.screen.max.x / 360.0f; // window units per dp
  if (layout.banner)
  {
    const WindowRect r = ToWindow(*layout.banner, view);
    list.AddRectFilled(r.min, r.max, IM_COL32(245, 245, 245, 255));
    list.AddRect(r.min, r.max, IM_COL32(120, 120, 120, 255), 0.0f, 0, 1.0f);
    CenteredText(list, r, 14.0f * scale, IM_COL32(40, 40, 40, 255),
                 "Test banner  " + layout.bannerAdUnit);
  }
  if (!layout.fullScreen)
    return;
  const WindowRect page = ToWindow(layout.screen, view);
  // Opaque and painted after the banner, so the page hides it.
  list.AddRectFilled(page.min, page.max, IM_COL32(18, 20, 28, 255));
  WindowRect titleBand = page;
  titleBand.max.y = page.min.y + (page.max.y - page.min.y) * 0.45f;
  CenteredText(list, titleBand, 28.0f * scale, IM_COL32(255, 255, 255, 255), layout.title);
  if (!layout.countdown.empty())
  {
    // On a page 1000 high the title is centred at 225 and the countdown at 525, midway between 450
    // and 600.
    WindowRect countBand = page;
    countBand.min.y = titleBand.max.y;
    countBand.max.y = page.min.y + (page.max.y - page.min.y) * 0.6f;
    CenteredText(list, countBand, 48.0f * scale, IM_COL32(255, 210, 80, 255), layout.countdown);
  }
  const WindowRect close = ToWindow(layout.closeButton, view);
  const ImU32 fill = layout.closeEnabled ? IM_COL32(235, 235, 235, 255) : IM_COL32(90, 90, 90, 255);
  list.AddRectFilled(close.min, close.max, fill, 8.0f * scale);
  CenteredText(list, close, 16.0f * scale, IM_COL32(20, 20, 20, 255), layout.closeLabel);
}

} // namespace app
