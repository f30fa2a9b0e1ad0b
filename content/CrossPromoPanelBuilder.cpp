/*
 * Builds the object tree of the cross-promotion panel and stores the finished widgets in the SDK
 * component's public pointers. Small helpers create a child, set its rectangle and add its
 * graphics, so the builder itself reads as a top-down layout of the window. The component is added
 * first and its pointers are filled as the parts appear, so none of them may be used until the
 * builder returns.
 */
#include "content/CrossPromoPanelBuilder.h"

#include "content/UIBuilder.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/video/VideoPlayer.h"
#include "vela/crosspromo/CrossPromotionPanel.h"

namespace content
{
namespace
{
using engine::Color;
using engine::Object;
using engine::Vec2;

constexpr Color kDim{0.0f, 0.0f, 0.0f, 0.8f};
constexpr Color kWindow{0.11f, 0.13f, 0.18f, 1.0f};
constexpr Color kPlay{0.20f, 0.74f, 0.38f, 1.0f};
constexpr Color kClose{0.85f, 0.27f, 0.27f, 1.0f};
// Above the game's canvas, which keeps the default order.
constexpr int kSortOrder = 100;

// A child stretched over its parent.
Object& Fill(Object& parent, std::string name)
{
  Object& o = engine::ui::CreateUIObject(parent, std::move(name));
  o.GetComponent<engine::ui::RectTransform>()->StretchToParent();
  return o;
}

// A child anchored at `anchor` of its parent, its pivot there too.
Object& Place(Object& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size)
{
  Object& o = engine::ui::CreateUIObject(parent, std::move(name));
  auto& rect = *o.GetComponent<engine::ui::RectTransform>();
  // With both anchors at one point the size delta is the whole size, and the position is the
  // offset of the matching corner or edge. The close button, anchored at (1, 1) and moved by (-16,
  // -16), keeps its top right corner 16 units inside the window's.
  rect.SetAnchors(anchor, anchor);
  rect.SetPivot(anchor);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return o;
}

engine::ui::Text& Label(Object& o, int fontSize)
{
  auto& text = o.AddComponent<engine::ui::Text>();
  text.fontSize = fontSize;
  text.fontStyle = engine::ui::FontStyle::Bold;
  text.alignment = engine::ui::TextAnchor::MiddleCenter;
  text.color = Color::White();
  // Captions take no touches, so a press on a button's text lands on the image of the button.
  text.raycastTarget = false;
  return text;
}

engine::ui::Button& ButtonOn(Object& o, Color color)
{
  auto& image = o.AddComponent<engine::ui::Image>();
  image.color = color;
  return o.AddComponent<engine::ui::Button>();
}
} // namespace

vela::CrossPromotionPanel& BuildCrossPromotionPanel(engine::Scene& scene)
{
  engine::ui::Canvas& canvas = engine::ui::CreateCanvas(scene, "CrossPromoCanvas");
  canvas.SetReferenceResolution(kUIReferenceResolution, 0.0f);
  canvas.sortOrder = kSortOrder;

  Object& panelObject = Fill(canvas.object(), "CrossPromotionPanel");
  auto& panel = panelObject.AddComponent<vela::CrossPromotionPanel>();
  panel.Player = &panelObject.AddComponent<platform::VideoPlayer>();

  Object& root = Fill(panelObject, "CrossPromoGO");
  panel.CrossPromoGO = &root;
  root.AddComponent<engine::ui::Image>().color = kDim; // takes the touches meant for the game
  Object& window = Place(root, "Window", {0.5f, 0.5f}, {0.0f, 0.0f}, {620.0f, 1120.0f});
  window.AddComponent<engine::ui::Image>().color = kWindow;

  // The 440 width keeps the headline clear of the close button: it ends 220 right of the window's
  // middle, and the button begins at 310 - 16 - 72 = 222.
  auto& headline =
      Label(Place(window, "HeadlineText", {0.5f, 1.0f}, {0.0f, -30.0f}, {440.0f, 120.0f}), 38);
  panel.HeadlineText = &headline;
  // Measured from the window's middle the video spans 374 down to -394. The headline ends at 410
  // and the play button's top is at -420, so a taller video soon runs into one of them.
  auto& video = Place(window, "Video", {0.5f, 0.5f}, {0.0f, -10.0f}, {432.0f, 768.0f})
                    .AddComponent<engine::ui::RawImage>();
  video.raycastTarget = false;
  panel.Image = &video;

  Object& play = Place(window, "PlayButton", {0.5f, 0.0f}, {0.0f, 30.0f}, {420.0f, 110.0f});
  panel.PlayButton = &ButtonOn(play, kPlay);
  panel.ButtonText = &Label(Fill(play, "ButtonText"), 48);

  Object& close = Place(window, "CloseButton", {1.0f, 1.0f}, {-16.0f, -16.0f}, {72.0f, 72.0f});
  panel.CloseButton = &ButtonOn(close, kClose);
  Label(Fill(close, "Label"), 40).text = "X";

  // The component sits on the parent object, so hiding this one leaves it active.
  root.SetActive(false);
  return panel;
}

} // namespace content
