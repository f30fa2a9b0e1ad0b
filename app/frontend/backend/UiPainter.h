#pragma once

#include "app/frontend/Viewport.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <vector>

struct ImDrawList;
struct ImFont;
struct ImGuiIO;

namespace engine
{
class Texture2D;
}
namespace engine::ui
{
class UISystem;
}

namespace app
{

// Paints the scene's UI tree (UISystem::DrawList, bottom first) into a Dear ImGui draw list, in
// the style of a phone game rather than a tool window: buttons and toggles as large rounded
// shapes with a drop shadow that sinks while pressed, square elements as discs, bars as pills,
// filled images showing their fill (radial fills as pies), text in a heavy sans face with a soft
// shadow where it is light. The painter only draws: the engine's UISystem presses the buttons.
class UiPainter
{
public:
  // Adds the game's faces to ImGui's font atlas (before the renderer back end builds its font
  // texture): DejaVu Sans Bold and Book at a few sizes, or ImGui's own font when they are missing
  // (said on `err`).
  void LoadFonts(ImGuiIO& io, std::ostream& err);

  // The draw list's texture id of a run-time texture (a video frame on a raw image), uploaded
  // again by the source whenever it changed; null when it cannot be drawn. Without a source raw
  // images are drawn as their colour.
  using TextureSource = std::function<void*(const std::shared_ptr<engine::Texture2D>&)>;
  void SetTextureSource(TextureSource source) { _textureSource = std::move(source); }

  // `viewport` maps the engine screen into the draw list's coordinates (window units).
  void Paint(const engine::ui::UISystem& ui, ImDrawList& list, const Viewport& viewport) const;

private:
  struct SizedFont
  {
    ImFont* font;
    float size;
  };
  // The face baked nearest above `pixelSize` (the largest one when none is).
  ImFont* Pick(bool bold, float pixelSize) const;

  TextureSource _textureSource;
  std::vector<SizedFont> _bold;
  std::vector<SizedFont> _regular;
};

} // namespace app
