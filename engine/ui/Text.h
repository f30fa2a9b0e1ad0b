#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

#include <string>

namespace engine::ui
{

enum class FontStyle
{
  Normal,
  Bold,
  Italic,
  BoldAndItalic,
};

// A text label drawn inside its rectangle. The front end lays the glyphs out; the engine keeps
// what it needs to.
class Text : public Graphic
{
public:
  std::string text;
  // Font asset name; empty: the front end's default font.
  std::string font;
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  // Breaks lines at the rectangle's width; otherwise lines run on past it.
  bool wrap = true;
};

} // namespace engine::ui
