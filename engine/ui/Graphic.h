#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/ComponentKind.h"

namespace engine::ui
{

class RectTransform;

// Base of everything the UI draws. A graphic covers its object's RectTransform rectangle; it is
// drawn (and hit) while active and enabled, in tree order: parents before children, earlier
// siblings before later ones.
class Graphic : public Component
{
public:
  Graphic() { AddKinds(kGraphicKind); }
  Color color = Color::White();
  // Touches stop at this graphic (it counts as "pointer over UI" and finds the button above it).
  bool raycastTarget = true;
  // Multiplied into the colour by a control's colour transition (Selectable); white otherwise.
  Color tint = Color::White();

  RectTransform* rectTransform() const;
  // What to draw: colour x tint, with the alpha of the panel groups above multiplied in.
  Color RenderColor() const;
};

// Channel-wise product.
Color Multiply(const Color& a, const Color& b);

} // namespace engine::ui
