/*
 * Builds UI objects and their images and labels from code. Each component builder adds a new
 * component to the given object, fills in its fields and returns a reference for further changes.
 */
#include "engine/ui/Widgets.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui
{

Object& CreateStretchedUIObject(Object& parent, std::string name)
{
  Object& o = CreateUIObject(parent, std::move(name));
  o.GetComponent<RectTransform>()->StretchToParent();
  return o;
}

Image& AddImage(Object& o, Color color, bool raycastTarget, std::string sprite)
{
  auto& image = o.AddComponent<Image>();
  image.color = color;
  image.raycastTarget = raycastTarget;
  image.sprite = Sprite{std::move(sprite), {}};
  return image;
}

Text& AddText(Object& o, std::string text, int fontSize, Color color, TextAnchor alignment,
              FontStyle style)
{
  auto& label = o.AddComponent<Text>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.color = color;
  label.alignment = alignment;
  label.fontStyle = style;
  // A label that took touches would be the topmost hit wherever it covers another graphic.
  label.raycastTarget = false;
  return label;
}

} // namespace engine::ui
