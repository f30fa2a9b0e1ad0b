#pragma once

#include "engine/math/Color.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

#include <string>

namespace engine
{
class Object;
}

namespace engine::ui
{

class Image;

// Small builders for UI made in code (the game's panels, the SDK's dialog).

// A child of `parent` carrying a RectTransform that covers the parent's rectangle exactly.
Object& CreateStretchedUIObject(Object& parent, std::string name);
// A plain image of `color` (and sprite) on `o`. By default it takes no touches, so a decoration
// leaves the input to what lies below it.
Image& AddImage(Object& o, Color color, bool raycastTarget = false, std::string sprite = {});
// A label on `o`; labels take no touches.
Text& AddText(Object& o, std::string text, int fontSize, Color color,
              TextAnchor alignment = TextAnchor::MiddleCenter, FontStyle style = FontStyle::Bold);

} // namespace engine::ui
